#pragma once
// The 75-glyph bitmap font and text drawing.

#include <string>
#include <string_view>

#include "state/game.h"

namespace runeward {

inline constexpr std::string_view kGlyphAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890.,!?:/\\-_$'()";

// The glyph of a character, -1 when it has none.
int GlyphIndex(char c);
// Row r (0..7) of glyph g, bit c the pixel in column c from the left.
uint8_t GlyphRow(const Game& g, int glyph, int row);
void LoadFont(Game& g, const std::string& dosPath);
// Text beginning with "[C]" is centred on the 320-pixel line.
void DrawText(Game& g, int toBuffer, const std::string& text, int x, int y, int colour);

}  // namespace runeward
