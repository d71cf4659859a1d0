#pragma once
// The sprite and tile blitters. A blitter reads its source block only as far as the word
// array holds it, and writes only inside its target; drawing on the screen (toBuffer 0)
// is one displayed frame.

#include <cstdint>

#include "state/game.h"

namespace runeward {

inline constexpr int kNoFlags = 256;     // drawFlags for none of the treatments
inline constexpr int kBlendFlag = 32;    // drawFlags for blending with the target
inline constexpr int kNaturalSize = -1;  // width or height of the block itself

// The general blitter: scaling to width x height (kNaturalSize: the block's own), turns
// and mirrors from drawFlags, the transparent colour (colourKey mod 1024) and colour
// group (colourKey div 1024), blending, the brightness shift and clipping to 320x200.
// A pixel that a mirror or a turn takes outside the block is not drawn.
void DrawBlock(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
               int y, int colourKey, int drawFlags, int width, int height,
               int brightnessShift);
// Every pixel as it is, addressed through the row-offset table; pixels off the screen
// are skipped.
void DrawTile(Game& g, int toBuffer, Words target, ConstWords source, int start, int x, int y);
// As DrawTile, without the transparent colour and with the brightness shift.
void DrawTileShaded(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
                    int y, int transparentColour, int brightnessShift);
// The quotient at bit position n (1..8) of v, as the weights 128 .. 1 take v apart; for
// 0 <= v <= 255 bit n - 1 of v.
int GetBit(int v, int n);
// Shade c by the brightness rule, saturating within its group of 16.
int ShadeColour(int c, int brightnessShift);
// ShadeColour of a pixel's colour number, as the byte it leaves.
constexpr uint8_t ShadePixel(uint8_t c, int brightnessShift) {
  const int shade = (c & 15) + brightnessShift;
  return static_cast<uint8_t>((c & 0xF0) + (shade < 0 ? 0 : shade > 15 ? 15 : shade));
}

void DrawBlockOutlined(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int outlineColour);
// Mode 1 left to right, 2 top to bottom, 3 both, anything else plain.
void DrawBlockMirrored(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int mode);
void DrawSilhouette(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                    int y, int transparentColour, int colour);
// A width or height below 1 draws nothing.
void DrawBlockScaled(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                     int y, int transparentColour, int width, int height);

}  // namespace runeward
