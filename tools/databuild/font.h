#pragma once
// The game's 8x8 font: 75 glyphs drawn as character grids in the source, stored as
// 600 bytes (8 row bytes per glyph, bit 0 the leftmost pixel).

#include <array>
#include <cstdint>
#include <filesystem>

#include "graphics/font.h"

namespace runeward::databuild {

// The glyphs are those of the game's font, in the order of its alphabet.
constexpr int kGlyphCount = static_cast<int>(kGlyphAlphabet.size());

struct Font {
  std::array<uint8_t, 600> bytes{};

  // The glyph's 8 row bytes, or nullptr for a character without a glyph.
  const uint8_t* Glyph(char c) const;
};

// Reads glyphs written as "glyph X" followed by 8 rows of 8 characters, '#' lit and '.'
// dark. Every character of the alphabet needs its glyph.
Font ParseFont(const std::filesystem::path& path);

}  // namespace runeward::databuild
