#include "graphics/font.h"

#include <cstdint>
#include <vector>

#include "graphics/image.h"
#include "platform/program_exit.h"

namespace runeward {

namespace {

constexpr int kGlyphSize = 8;
constexpr int kFontFileBytes = 2 * kFontWords;  // 600: eight row bytes for each glyph
constexpr int kFontChannel = 1;
constexpr std::string_view kCentrePrefix = "[C]";

}  // namespace

int GlyphIndex(char c) {
  if (c == ' ') return -1;
  size_t at = kGlyphAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

uint8_t GlyphRow(const Game& g, int glyph, int row) {
  // The table keeps each big-endian file word with its top bit inverted; adding the
  // bias back gives the two row bytes, the upper row in the high byte.
  uint16_t word = static_cast<uint16_t>(g.fontTable[4 * glyph + row / 2] + 32768);
  return static_cast<uint8_t>(row % 2 == 0 ? word >> 8 : word & 0xFF);
}

void LoadFont(Game& g, const std::string& dosPath) {
  g.files.OpenBinaryForReading(kFontChannel, dosPath);
  std::vector<uint8_t> bytes = g.files.ReadBytes(kFontChannel, kFontFileBytes);
  g.files.Close(kFontChannel);
  // A short file is a broken one: its missing glyphs would silently write nothing.
  if (bytes.size() < kFontFileBytes) throw FileError("Input past end of file", dosPath);
  for (int i = 0; i < kFontWords; ++i) {
    int word = bytes[2 * i] * 256 + bytes[2 * i + 1];
    g.fontTable[i] = static_cast<int16_t>(word - 32768);
  }
}

void DrawText(Game& g, int toBuffer, const std::string& text, int x, int y, int colour) {
  std::string_view shown = text;
  int left = x;
  if (shown.substr(0, kCentrePrefix.size()) == kCentrePrefix) {
    shown.remove_prefix(kCentrePrefix.size());
    left = kScreenWidth / 2 - 4 * static_cast<int>(shown.size());
  }
  const uint8_t ink = static_cast<uint8_t>(colour & 0xFF);
  for (size_t i = 0; i < shown.size(); ++i) {
    int glyph = GlyphIndex(shown[i]);
    if (glyph < 0) continue;  // the cell is left as it was
    int cellX = left + kGlyphSize * static_cast<int>(i);
    for (int r = 0; r < kGlyphSize; ++r) {
      uint8_t bits = GlyphRow(g, glyph, r);
      for (int c = 0; c < kGlyphSize; ++c) {
        if (!(bits & (1u << c))) continue;
        // Only where the cell lies on the screen: text that runs past an edge is cut
        // there instead of wrapping into the next row or leaving the buffer.
        if (uint8_t* to = PlainPixel(g, toBuffer, g.screenBuffer, cellX + c, y + r)) *to = ink;
      }
    }
  }
}

}  // namespace runeward
