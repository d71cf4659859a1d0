#pragma once
#include "state/game.h"

namespace runeward {
// Reads campaignDir\mapFileName.dat into the map area; a missing map shows the error
// screen and stops the game.
void LoadMap(Game& g);
}  // namespace runeward
