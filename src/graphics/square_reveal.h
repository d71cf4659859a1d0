#pragma once
#include "state/game.h"

namespace runeward {

// Shows the screen buffer on the screen in the 40 squares of 40x40 pixels that tile it,
// one square at a time in a random order, each drawn with the given drawFlags (the
// intro copies its squares, the end of a map blends them over the last frame).
void RevealInRandomSquares(Game& g, int drawFlags);

}  // namespace runeward
