// Converters from BMP pictures to the game's own files: a whole-screen image, a single
// block image and the font file.

#include <cstring>
#include <vector>

#include "graphics/bmp.h"
#include "graphics/image.h"
#include "graphics/transitions.h"
#include "platform/program_exit.h"

namespace runeward {

namespace {

constexpr int kGlyphCount = 75;
constexpr int kGlyphsPerSheetRow = 15;
constexpr int kGlyphPitch = 9;
constexpr int kGlyphSize = 8;
// The segment field of a written image file; nothing reads it back.
constexpr int kWrittenSegment = 0;

// The picture on a freshly cleared graphics screen, the game's palette replaced by the
// file's colours.
void DrawOnClearedScreen(Game& g, const std::string& bmpPath) {
  g.host.SetGraphicsMode();
  LoadBmp(g, 0, g.placeholder, bmpPath, 0, 0, g.palette);
}

}  // namespace

void ConvertBmpToScreenImage(Game& g, const std::string& bmpPath, const std::string& imagePath,
                             Words buffer) {
  if (ByteCount(buffer) < kScreenBufferBytes) throw FileError("Subscript out of range", imagePath);
  DrawOnClearedScreen(g, bmpPath);
  std::memcpy(BytesOf(buffer) + 4, g.host.screen.data(), kScreenPixels);
  buffer[0] = kScreenBufferWidthBits;
  buffer[1] = kScreenHeight;
  SaveScreenBuffer(g, buffer, imagePath);
}

void ConvertBmpToBlockImage(Game& g, const std::string& bmpPath, const std::string& imagePath,
                            Words blockArray) {
  DrawOnClearedScreen(g, bmpPath);
  const int w = BmpWidth(g, bmpPath);
  const int h = BmpHeight(g, bmpPath);
  const int64_t pixels = w > 0 && h > 0 ? static_cast<int64_t>(w) * h : 0;
  const int64_t length = pixels + 4;
  // The length field has 16 bits, and the block must fit the array it is made in.
  if (length > 0xFFFF || length > ByteCount(blockArray)) {
    throw FileError("Subscript out of range", imagePath);
  }
  CaptureBlock(g, blockArray, 0, 0, g.placeholder, 0, 0, w - 1, h - 1);

  std::vector<uint8_t> out = {kImageFileMark,
                              kWrittenSegment & 0xFF,
                              kWrittenSegment >> 8,
                              0,
                              0,
                              static_cast<uint8_t>(length & 0xFF),
                              static_cast<uint8_t>(length >> 8)};
  const uint8_t* bytes = BytesOf(blockArray);
  out.insert(out.end(), bytes, bytes + length);
  g.files.WriteWholeFile(imagePath, out);
}

void ConvertFontSheet(Game& g, const std::string& bmpPath, const std::string& fontPath) {
  DrawOnClearedScreen(g, bmpPath);
  std::vector<uint8_t> font(kGlyphCount * kGlyphSize, 0);
  for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
    const int left = (glyph % kGlyphsPerSheetRow) * kGlyphPitch + 1;
    const int top = (glyph / kGlyphsPerSheetRow) * kGlyphPitch + 1;
    for (int row = 0; row < kGlyphSize; ++row) {
      uint8_t bits = 0;
      for (int k = 0; k < kGlyphSize; ++k) {
        if (g.host.screen[kScreenWidth * (top + row) + left + k] != 0) bits |= 1 << k;
      }
      font[kGlyphSize * glyph + row] = bits;
    }
  }
  // From the file's first byte on; a longer file keeps the rest.
  WriteBinaryFile(g, fontPath, font);
}

}  // namespace runeward
