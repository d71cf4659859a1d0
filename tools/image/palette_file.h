#pragma once
// Palette files: the 768 bytes of a Palette and nothing else.

#include <filesystem>
#include <vector>

#include "image/indexed_image.h"

namespace runeward::image {

// Throws ImageError unless the file holds exactly 768 bytes of values 0..63.
Palette ReadPalette(const std::filesystem::path& path);

// The palette file to use: the one given, else the first grandpal.pal in the current
// directory, beside the input, in the directory above it (a campaign lies one below the
// data directory), or in one of the fallback directories (the game's own data). Throws
// std::runtime_error listing the places it looked in.
std::filesystem::path FindPalette(const std::filesystem::path& given,
                                  const std::filesystem::path& input,
                                  const std::vector<std::filesystem::path>& fallbacks);

}  // namespace runeward::image
