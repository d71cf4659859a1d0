#pragma once
// The graphics screen as a file: an indexed PNG whose palette is the colour table, or
// the raw pixel bytes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/host.h"

namespace runeward {

// A 320x200 PNG of colour indices; the 6-bit colour table becomes its 8-bit palette.
// Throws std::runtime_error when the file cannot be written.
void WriteIndexedPng(const std::filesystem::path& path,
                     std::span<const uint8_t, kScreenPixels> pixels,
                     const std::array<uint8_t, 768>& colourTable);

// An indexed PNG when the name ends in ".png" (any case), else the 64,000 pixel bytes.
void WriteScreenFile(const Host& host, const std::filesystem::path& path);

}  // namespace runeward
