#pragma once
// Pictures of colour indices for tests, and the image files and BMP files made of them.

#include <cstdint>
#include <string>
#include <vector>

#include "state/game.h"

namespace runeward::testing {

struct Picture {
  Picture(int w, int h, uint8_t fill = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  int width;
  int height;
  std::vector<uint8_t> pixels;
};

inline void PutWord(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutLong(std::string& out, int32_t value) {
  PutWord(out, value & 0xFFFF);
  PutWord(out, (value >> 16) & 0xFFFF);
}

// A memory-image file holding the picture as one block.
inline std::string BspFile(const Picture& p) {
  std::string block;
  PutWord(block, 8 * p.width);
  PutWord(block, p.height);
  block.append(p.pixels.begin(), p.pixels.end());
  std::string out(1, static_cast<char>(0xFD));
  PutWord(out, 0xA000);
  PutWord(out, 0);
  PutWord(out, static_cast<int>(block.size()));
  return out + block;
}

// An 8-bit BMP with the 40-byte info header, a grey colour table and rows stored from
// the bottom up, each exactly width bytes long.
inline std::string BmpFile(const Picture& p) {
  const int32_t dataOffset = 14 + 40 + 1024;
  std::string out = "BM";
  PutLong(out, dataOffset + p.width * p.height);
  PutLong(out, 0);
  PutLong(out, dataOffset);
  PutLong(out, 40);
  PutLong(out, p.width);
  PutLong(out, p.height);
  PutWord(out, 1);
  PutWord(out, 8);
  for (int i = 0; i < 6; ++i) PutLong(out, 0);
  for (int i = 0; i < 256; ++i) {
    out += std::string(3, static_cast<char>(i));
    out += '\0';
  }
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) out += static_cast<char>(p.At(x, y));
  }
  return out;
}

// Pixel (x, y) of the screen buffer.
inline int BufferPixel(const Game& g, int x, int y) {
  return reinterpret_cast<const uint8_t*>(g.screenBuffer.data())[4 + 320 * y + x];
}

// Pixel (x, y) of tile i of the tile sheet.
inline int TilePixel(const Game& g, int tile, int x, int y) {
  return reinterpret_cast<const uint8_t*>(g.tileSheet.data())[2 * kTileWords * tile + 4 + 8 * y + x];
}

}  // namespace runeward::testing
