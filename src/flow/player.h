#pragma once
#include "state/game.h"

namespace runeward {
// The hero's half of a pass of the play loop.
void PlayerStep(Game& g);
}  // namespace runeward
