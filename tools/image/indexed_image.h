#pragma once
// A picture of colour indices, as the game's image files hold them, and the palette
// that gives the indices their colours.

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8_path.h"

namespace runeward::image {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row from the top, width * height

  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const IndexedImage&) const = default;
};

// 256 entries of red, green and blue, 0..63 each, as in grandpal.pal.
using Palette = std::array<uint8_t, 768>;

// What went wrong with which file: "FILE: problem".
class ImageError : public std::runtime_error {
 public:
  ImageError(const std::filesystem::path& file, const std::string& problem)
      : std::runtime_error(runeward::Utf8Of(file) + ": " + problem) {}
};

// 0..63 to 0..255, 63 being full brightness (as the game's screen files do it).
inline uint8_t EightBit(uint8_t sixBit) {
  return static_cast<uint8_t>(((sixBit & 63) * 255 + 31) / 63);
}

// The index of the palette colour nearest to an 8-bit colour (by the distance in red,
// green and blue); of equally near ones the lowest index.
uint8_t NearestColour(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue);

// The part of the picture from (x, y), w by h pixels; throws std::invalid_argument when
// it does not lie inside.
IndexedImage Crop(const IndexedImage& image, int x, int y, int w, int h);
// Every pixel n times as wide and as high.
IndexedImage Zoom(const IndexedImage& image, int n);

}  // namespace runeward::image
