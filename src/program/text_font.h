#pragma once
// The window's own font for the text screen: 5x7 glyphs of printable ASCII.

#include <cstdint>

#include "platform/host.h"

namespace runeward {

inline constexpr int kTextGlyphWidth = 5;
inline constexpr int kTextGlyphHeight = 7;

// Seven rows of the character's glyph, bit 4 the leftmost pixel; a box for characters
// outside printable ASCII.
const uint8_t* TextGlyph(char c);

// The sixteen colours of the PC text screen, as 0xRRGGBB.
inline constexpr uint32_t kTextColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// The text screen drawn as a window shows it: 8x16 pixels a cell (640x400), the glyph
// doubled in height one pixel in from the cell's top left corner. Each pixel is the word
// that `word` makes of its 0xRRGGBB colour; a row of pixels starts pitchWords after the
// one above it.
inline constexpr int kTextPixelsW = kTextColumns * 8;
inline constexpr int kTextPixelsH = kTextRows * 16;
void RasterTextScreen(const Host::TextScreen& screen, uint32_t* pixels, int pitchWords,
                      uint32_t (*word)(uint32_t rgb));

}  // namespace runeward
