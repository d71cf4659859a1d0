#pragma once
// PNG pictures for people to look at and paint in.

#include <filesystem>

#include "image/indexed_image.h"

namespace runeward::image {

// An indexed PNG whose colour map is the palette (in 8-bit colours); with
// transparentZero, index 0 is see-through, as colour 0 is in the game's sprites.
void WritePng(const std::filesystem::path& path, const IndexedImage& image,
              const Palette& palette, bool transparentZero = false);

// An indexed PNG keeps its indices. Any other PNG (grey, RGB, with or without alpha, of
// any depth) takes for each pixel the nearest colour of the palette, and index 0 where
// the pixel is more than half transparent. Throws ImageError.
IndexedImage ReadPng(const std::filesystem::path& path, const Palette& palette);

// True when the file is an indexed PNG (its indices need no palette).
bool IsIndexedPng(const std::filesystem::path& path);

}  // namespace runeward::image
