#pragma once
#include "flow/game.h"

namespace runeward {
// Reads the section of mapNumber from campaignDir\local.dat.
void LoadMapSettings(Game& g);
}  // namespace runeward
