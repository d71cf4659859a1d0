#pragma once
#include "flow/game.h"

namespace runeward {
void LoadCampaignList(Game& g);
}  // namespace runeward
