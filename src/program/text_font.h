#pragma once
// The window's own font for the text screen: 5x7 glyphs of printable ASCII.

#include <cstdint>

namespace runeward {

inline constexpr int kTextGlyphWidth = 5;
inline constexpr int kTextGlyphHeight = 7;

// Seven rows of the character's glyph, bit 4 the leftmost pixel; a box for characters
// outside printable ASCII.
const uint8_t* TextGlyph(char c);

}  // namespace runeward
