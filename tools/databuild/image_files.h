#pragma once
// The picture files the builder writes: the game's memory-image files (a whole 320x200
// screen buffer, or a single block), 8-bit BMP pictures in the game's colours, and PNG
// previews for people to look at.

#include <filesystem>
#include <string>

#include "databuild/canvas.h"
#include "databuild/palette.h"

namespace runeward::databuild {

// 0xFD, segment, offset 0, length, then the block: width in bits, height, pixels.
std::string ScreenImageBytes(const Canvas& screen);  // must be 320 x 200
std::string BlockImageBytes(const Grid& block);

// An 8-bit BMP with the 40-byte header, the palette as its colour table and its rows
// bottom up; the width must be a multiple of 4 so that rows need no padding.
std::string BmpBytes(const Canvas& picture, const Palette& palette);

void WritePng(const std::filesystem::path& path, const Canvas& picture, const Palette& palette, int scale);

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace runeward::databuild
