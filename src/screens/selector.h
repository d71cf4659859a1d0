#pragma once
#include "flow/game.h"

namespace runeward {
// The campaign selector; leaves playMode 0 (campaign), 1 (custom map) or 2 (nothing).
void RunSelector(Game& g);
// The custom-map setup reached from the selector.
void RunCustomSetup(Game& g);
}  // namespace runeward
