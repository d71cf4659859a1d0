#pragma once
#include "state/game.h"

namespace runeward {
// Composes one play frame in the screen buffer, shows it and paces the game.
void DrawPlayFrame(Game& g);
// The cells that change during play, the hero and the monsters, into the screen buffer.
void DrawMapFigures(Game& g);
// Walk frame 0..2 of a figure from its offsets.
int WalkFrame(int offsetX, int offsetY, int walking);
// The wait after a shown frame: counts the frames of each second of the clock and
// adjusts frameDelay so that about targetFrameRate frames are drawn per second.
void PaceFrame(Game& g);
}  // namespace runeward
