#pragma once
#include "flow/game.h"

namespace runeward {
// Composes one play frame in the screen buffer, shows it and paces the game.
void DrawPlayFrame(Game& g);
// Walk frame 0..2 of a figure from its offsets.
int WalkFrame(int offsetX, int offsetY, int walking);
}  // namespace runeward
