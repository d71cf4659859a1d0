/*
 * Fills the campaign table from global.dat and adds the custom maps.
 */
#pragma once
#include "state/game.h"

namespace runeward {
void LoadCampaignList(Game& g);
}  // namespace runeward
