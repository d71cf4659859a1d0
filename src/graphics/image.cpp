/*
 * Moves pixel blocks between files, word arrays and the screen. A block is two header words, the
 * width in bits and the height, followed by one byte per pixel, row after row, which is why pixel
 * data begins 4 bytes in. Files put a short header with a 16-bit byte length before the block.
 * Loading and saving copy those bytes unchanged, and capturing builds a block from a rectangle of
 * the screen or of a screen buffer.
 */
#include "graphics/image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/binary_reader.h"
#include "platform/program_exit.h"

namespace runeward {

namespace {

// The segment field of a saved file; nothing reads it back.
constexpr int kSavedSegment = 0;

}  // namespace

// The 4 skips the two header words: with a rowLength of 320, row 2 begins at byte 644.
void BuildRowOffsets(Game& g, int rowLength) {
  for (int y = 0; y < static_cast<int>(g.rowOffsetTable.size()); ++y) {
    g.rowOffsetTable[y] = y * rowLength + 4;
  }
}

void LoadImageFile(Game& g, Words array, int start, const std::string& dosPath) {
  // Every play frame reads its background so: in one pass, the header first and then
  // the bytes straight into the array.
  std::array<uint8_t, kImageHeaderBytes> header{};
  size_t length = 0;
  // The callback checks the header and names the destination of the remaining bytes, so a failed
  // check throws before the array changes.
  const size_t got = g.files.ReadInParts(dosPath, header, [&](int64_t fileLength, size_t headerBytes) {
    if (headerBytes < kImageHeaderBytes) throw FileError("Input past end of file", dosPath);
    length = header[5] | (header[6] << 8);
    // start counts 16-bit words, hence the doubling to a byte position.
    const int64_t first = 2 * static_cast<int64_t>(start);
    if (start < 0 || first + static_cast<int64_t>(length) > ByteCount(array)) {
      throw FileError("Subscript out of range", dosPath);
    }
    // A file too short for the bytes is found out first, so that it leaves the array as
    // it was.
    if (fileLength - kImageHeaderBytes < static_cast<int64_t>(length)) {
      throw FileError("Input past end of file", dosPath);
    }
    return std::span<uint8_t>(BytesOf(array) + first, length);
  });
  if (got < length) throw FileError("Input past end of file", dosPath);
}

// The two header words are saved as they stand, so the caller must have set them.
void SaveScreenBuffer(Game& g, ConstWords buffer, const std::string& dosPath, ScreenFile kind) {
  if (ByteCount(buffer) < kScreenBufferBytes) throw FileError("Subscript out of range", dosPath);
  std::vector<uint8_t> out;
  out.reserve(kImageHeaderBytes + kScreenBufferBytes);
  out.push_back(kImageFileMark);
  out.push_back(kSavedSegment & 0xFF);
  out.push_back(kSavedSegment >> 8);
  out.push_back(0);
  out.push_back(0);
  out.push_back(kScreenBufferBytes & 0xFF);
  out.push_back(kScreenBufferBytes >> 8);
  const uint8_t* bytes = BytesOf(buffer);
  out.insert(out.end(), bytes, bytes + kScreenBufferBytes);
  if (kind == ScreenFile::kWorkFile) {
    g.files.WriteWorkFile(dosPath, out);
  } else {
    g.files.WriteWholeFile(dosPath, out);
  }
}

void ShowScreenBuffer(Game& g, Words buffer) {
  if (ByteCount(buffer) < kScreenBufferBytes) throw FileError("Subscript out of range", "");
  // The header is rewritten in the caller's buffer too, so a buffer shown once can then be saved.
  buffer[0] = kScreenBufferWidthBits;
  buffer[1] = kScreenHeight;
  std::memcpy(g.host.screen.data(), BytesOf(buffer) + 4, kScreenPixels);
  g.host.ShowFrame();
}

void CaptureBlock(Game& g, Words destination, int start, int fromBuffer, ConstWords source,
                  int x1, int y1, int x2, int y2) {
  const int w = x2 - x1 + 1;
  const int h = y2 - y1 + 1;
  const int64_t destinationBytes = ByteCount(destination);
  const int64_t first = 2 * static_cast<int64_t>(start);
  // Without room for the header nothing is written; pixels are checked one by one below.
  if (start < 0 || first + 4 > destinationBytes) return;
  // A 16 by 12 block stores 128 and 12.
  destination[start] = static_cast<int16_t>(8 * w);
  destination[start + 1] = static_cast<int16_t>(h);

  uint8_t* to = BytesOf(destination);
  const uint8_t* from = fromBuffer == 0 ? g.host.screen.data() : BytesOf(source);
  const int64_t fromBytes = fromBuffer == 0 ? kScreenPixels : ByteCount(source);
  const int fromBase = fromBuffer == 0 ? 0 : 4;
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) {
      const int X = x1 + i;
      const int Y = y1 + j;
      // Skipped pixels leave the destination's old bytes in place, while the header still gives
      // the full size.
      if (!OnScreen(X, Y)) continue;
      const int64_t fromAt = fromBase + kScreenWidth * Y + X;
      // Rows are packed w bytes apart: for w = 16, column 3 of row 2 lands 35 bytes after the
      // header.
      const int64_t toAt = first + 4 + static_cast<int64_t>(j) * w + i;
      if (fromAt >= fromBytes || toAt >= destinationBytes) continue;
      to[toAt] = from[fromAt];
    }
  }
}

}  // namespace runeward
