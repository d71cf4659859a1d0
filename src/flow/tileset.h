#pragma once
#include "state/game.h"

namespace runeward {
// Loads campaignDir\tilesetName.bsp and cuts the 80 tiles and the burst image.
void LoadTileSheet(Game& g);
}  // namespace runeward
