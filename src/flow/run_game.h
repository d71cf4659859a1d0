#pragma once
#include "state/game.h"

namespace runeward {
// Start-up, the intro and the endless selector loop; ends only by exception.
void RunGame(Game& g, const std::string& commandTail);
// Start-up steps 1 to 13.
void StartUp(Game& g, const std::string& commandTail);
// The start-up without the intro: the tables, the keyboard, the palette, the campaign
// list and the font (what the map editor needs before it starts).
void PrepareGame(Game& g, const std::string& commandTail);
// Plays the map set up (in a campaign, on to its last map) until the loop ends, and
// tells how it ended.
MapEnd PlayLoop(Game& g);
}  // namespace runeward
