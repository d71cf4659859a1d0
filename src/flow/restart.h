#pragma once
#include "state/game.h"

namespace runeward {
// Backspace during play asks in the banner line whether to start the map again;
// Backspace once more restarts it as a loss does (the map's start score, its pick-ups
// and monsters back; a custom map ends), any other key goes back to the map as it was.
// Gives true when the map was restarted.
bool AskRestart(Game& g);
}  // namespace runeward
