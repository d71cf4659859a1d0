#pragma once
// The game's palette of 16 ramps of 16 shades, built from key colours per ramp.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "databuild/source_text.h"

namespace runeward::databuild {

using Palette = std::array<uint8_t, 768>;  // 6-bit red, green, blue per colour

// Reads ramps written as
//   ramp 3 water
//     0   0  2  6
//     15 58 62 63
// (shade, red, green, blue; 0..63); shades between two keys are blended.
Palette ParsePalette(const std::filesystem::path& path);

// "ramp:shade" (for example 3:6) or a colour number 0..255.
int ParseColour(const SourceFile& file, int line, const std::string& word);

// The colour with its shade moved by delta, held inside its ramp.
inline int ShiftShade(int colour, int delta) {
  int shade = colour % 16 + delta;
  shade = shade < 0 ? 0 : shade > 15 ? 15 : shade;
  return colour / 16 * 16 + shade;
}

}  // namespace runeward::databuild
