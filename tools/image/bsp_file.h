#pragma once
// The game's image files (.bsp): a 7-byte header (0xFD, segment, offset, the number n
// of data bytes, all 16-bit little-endian) and n data bytes. The data is one pixel
// block: its width in bits (8 x pixels), its height, then the pixels row by row. A
// file of 64,004 data bytes is a whole screen of 320x200 pixels.

#include <filesystem>

#include "image/indexed_image.h"

namespace runeward::image {

// Throws ImageError when the file is not an image file the game can load.
IndexedImage ReadBsp(const std::filesystem::path& path);

// A 320x200 picture becomes a whole screen, any other a single block. Throws
// ImageError when the picture is too big for one block.
void WriteBsp(const std::filesystem::path& path, const IndexedImage& image);

}  // namespace runeward::image
