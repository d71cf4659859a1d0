#pragma once
// The weather of the play screen, drawn over the finished frame in the screen buffer:
// two drifting clouds that lighten what lies under them, and rain.
#include "state/game.h"

namespace runeward {

inline constexpr int kCloudSteps = 400;
inline constexpr int kCloudShapeLength = 399;

// Moves both clouds on and draws them (a cloud whose path is not yet recorded records
// it in this frame and shows nothing).
void DrawClouds(Game& g);
// Moves the drops one pixel down their cells' diagonals and draws them.
void DrawRain(Game& g);

}  // namespace runeward
