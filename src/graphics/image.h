#pragma once
// Pixel blocks in word arrays, the screen buffer, the row-offset table and the .bsp
// memory-image files.
//
// A block is a 16-bit width in bits (8 x pixels), a 16-bit height and the pixels row by
// row; a block that starts at element s of a word array starts at byte 2s. Operations
// that can work on the screen or on a buffer take a flag (toBuffer / fromBuffer: 0 is
// the screen) and a buffer that is ignored when the flag selects the screen.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/game.h"

namespace runeward {

// The bytes of a word array (the game's blocks are little-endian, as is the host).
static_assert(std::endian::native == std::endian::little);
inline uint8_t* BytesOf(Words words) { return reinterpret_cast<uint8_t*>(words.data()); }
inline const uint8_t* BytesOf(ConstWords words) {
  return reinterpret_cast<const uint8_t*>(words.data());
}
inline int64_t ByteCount(ConstWords words) { return 2 * static_cast<int64_t>(words.size()); }

inline constexpr int kScreenBufferBytes = 2 * kScreenBufferWords;  // 64004
inline constexpr int kScreenBufferWidthBits = 8 * 320;
inline constexpr uint8_t kImageFileMark = 0xFD;
inline constexpr int kImageHeaderBytes = 7;

void BuildRowOffsets(Game& g, int rowLength);
// Reads the 7-byte header and then the n data bytes into the array from byte 2 * start.
// A file shorter than its length field, or longer than the room left in the array, is a
// fatal error naming the file.
void LoadImageFile(Game& g, Words array, int start, const std::string& dosPath);
// Writes the whole file at once: 0xFD, segment, offset 0, length 64004, the buffer. A
// work file (the play screen's background, made again for every map) is put in place
// without waiting for the disk; see Files::WriteWorkFile.
enum class ScreenFile { kSaved, kWorkFile };
void SaveScreenBuffer(Game& g, ConstWords buffer, const std::string& dosPath,
                      ScreenFile kind = ScreenFile::kSaved);
// One displayed frame: the buffer's pixels go to the screen and its header is set to
// 2560 and 200.
void ShowScreenBuffer(Game& g, Words buffer);
// Pixels of the rectangle that lie off the screen leave the destination as it was.
void CaptureBlock(Game& g, Words destination, int start, int fromBuffer, ConstWords source,
                  int x1, int y1, int x2, int y2);
inline bool OnScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }
// Pixel (x, y) of the screen (toBuffer 0) or of a buffer addressed plainly, as byte
// 4 + 320y + x rather than through the row-offset table; null off the screen or outside
// the buffer.
inline uint8_t* PlainPixel(Game& g, int toBuffer, Words buffer, int x, int y) {
  if (!OnScreen(x, y)) return nullptr;
  if (toBuffer == 0) return g.host.screen.data() + kScreenWidth * y + x;
  const int64_t at = 4 + kScreenWidth * y + x;
  return at < ByteCount(buffer) ? BytesOf(buffer) + at : nullptr;
}
// 0 outside the screen. (Inline: the weather calls it for many pixels of every frame.)
inline int GetPixel(const Game& g, int fromBuffer, ConstWords buffer, int x, int y) {
  if (!OnScreen(x, y)) return 0;
  if (fromBuffer == 0) return g.host.screen[kScreenWidth * y + x];
  const int64_t at = 4 + kScreenWidth * y + x;
  return at < ByteCount(buffer) ? BytesOf(buffer)[at] : 0;
}
// Nothing outside the screen. (Inline, as GetPixel.)
inline void PutPixel(Game& g, int toBuffer, Words buffer, int x, int y, int colour) {
  if (!OnScreen(x, y)) return;
  const uint8_t c = static_cast<uint8_t>(colour & 0xFF);
  if (toBuffer == 0) {
    g.host.screen[kScreenWidth * y + x] = c;
    return;
  }
  const int64_t at = static_cast<int64_t>(g.rowOffsetTable[y]) + x;
  if (at >= 0 && at < ByteCount(buffer)) BytesOf(buffer)[at] = c;
}

}  // namespace runeward
