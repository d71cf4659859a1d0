#pragma once
// 8-bit BMP pictures as paint programs write them: any of the usual header sizes, rows
// padded to four bytes, bottom-up or top-down, uncompressed.

#include <filesystem>

#include "image/indexed_image.h"

namespace runeward::image {

struct BmpPicture {
  IndexedImage image;
  Palette colours;    // the file's own colour table, in 6-bit values
  int colourCount = 0;  // entries the table holds
};

// Throws ImageError naming what the file is when it is not an uncompressed 8-bit BMP.
BmpPicture ReadBmp(const std::filesystem::path& path);

}  // namespace runeward::image
