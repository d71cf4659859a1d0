#pragma once
#include "state/game.h"

namespace runeward {
// The room the selector keeps for its cursor picture (pen.bsp), in bytes: the largest
// cursor it can show.
inline constexpr int kCursorImageBytes = 3846;
// The campaign selector; leaves playMode kPlayCampaign, kPlayCustomMap or kPlayNothing.
void RunSelector(Game& g);
// The custom-map setup reached from the selector.
void RunCustomSetup(Game& g);
}  // namespace runeward
