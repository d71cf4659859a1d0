#pragma once
#include <string>

#include "state/game.h"

namespace runeward {
// Sets up the map the game state names (a campaign's next map, the same one again, or a
// custom map): its tune, its tileset, its map file and the play screen's background.
void SetUpMap(Game& g);
void RevealPicture(Game& g, const std::string& name);
void WinMap(Game& g);
void LoseMap(Game& g);
}  // namespace runeward
