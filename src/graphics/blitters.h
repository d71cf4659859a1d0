#pragma once
// The sprite and tile blitters.

#include "flow/game.h"

namespace runeward {

inline constexpr int kNoFlags = 256;     // drawFlags for none of the treatments
inline constexpr int kBlendFlag = 32;    // drawFlags for blending with the target
inline constexpr int kNaturalSize = -1;  // width or height of the block itself

void DrawBlock(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
               int y, int colourKey, int drawFlags, int width, int height,
               int brightnessShift);
void DrawTile(Game& g, int toBuffer, Words target, ConstWords source, int start, int x, int y);
void DrawTileShaded(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
                    int y, int transparentColour, int brightnessShift);
int GetBit(int v, int n);
// Shade c by the brightness rule, saturating within its group of 16.
int ShadeColour(int c, int brightnessShift);

void DrawBlockOutlined(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int outlineColour);
void DrawBlockMirrored(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int mode);
void DrawSilhouette(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                    int y, int transparentColour, int colour);
void DrawBlockScaled(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                     int y, int transparentColour, int width, int height);

}  // namespace runeward
