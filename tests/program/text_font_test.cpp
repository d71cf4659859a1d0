// The text screen as a window draws it: every cell 8x16 pixels, its glyph doubled in
// height one pixel in, lit pixels in the cell's colour and the rest black.
#include <gtest/gtest.h>

#include <vector>

#include "program/text_font.h"

namespace runeward {
namespace {

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

struct Raster {
  // A pitch wider than the picture, as a locked texture may have.
  static constexpr int kPitch = kTextPixelsW + 16;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kPitch * kTextPixelsH, 0x12345678u);
  uint32_t At(int x, int y) const { return pixels[y * kPitch + x]; }
};

Raster Draw(const Host::TextScreen& screen) {
  Raster r;
  RasterTextScreen(screen, r.pixels.data(), Raster::kPitch, Opaque);
  return r;
}

TEST(TextScreenRaster, AGlyphIsDrawnDoubledOnePixelInInItsColour) {
  Host::TextScreen screen{};
  screen[2][5] = TextCell{'H', 14};  // yellow
  const Raster r = Draw(screen);
  const uint8_t* glyph = TextGlyph('H');
  const int left = 5 * 8, top = 2 * 16;
  for (int gy = 0; gy < kTextGlyphHeight; ++gy) {
    for (int gx = 0; gx < kTextGlyphWidth; ++gx) {
      const bool lit = ((glyph[gy] >> (kTextGlyphWidth - 1 - gx)) & 1) != 0;
      const uint32_t want = lit ? Opaque(kTextColours[14]) : Opaque(0);
      EXPECT_EQ(r.At(left + 1 + gx, top + 1 + 2 * gy), want) << gx << "," << gy;
      EXPECT_EQ(r.At(left + 1 + gx, top + 2 + 2 * gy), want) << gx << "," << gy;
    }
  }
  // The cell's border, and the cells around it, are black.
  for (int x = left; x < left + 8; ++x) EXPECT_EQ(r.At(x, top), Opaque(0));
  for (int y = top; y < top + 16; ++y) EXPECT_EQ(r.At(left, y), Opaque(0));
  EXPECT_EQ(r.At(left + 9, top + 3), Opaque(0));
}

TEST(TextScreenRaster, TheWholeScreenIsDrawnAndNothingPastTheRow) {
  Host::TextScreen screen{};
  for (auto& row : screen) row.fill(TextCell{'#', 15});
  const Raster r = Draw(screen);
  // The last cell's glyph is drawn, and the pitch's spare words are left alone.
  bool lastLit = false;
  for (int y = kTextPixelsH - 16; y < kTextPixelsH; ++y) {
    for (int x = kTextPixelsW - 8; x < kTextPixelsW; ++x) lastLit |= r.At(x, y) == Opaque(0xFFFFFF);
  }
  EXPECT_TRUE(lastLit);
  for (int y = 0; y < kTextPixelsH; ++y) EXPECT_EQ(r.At(kTextPixelsW, y), 0x12345678u);
}

TEST(TextScreenRaster, ACharacterBeyondPrintableAsciiIsTheBox) {
  EXPECT_EQ(TextGlyph('\x01'), TextGlyph('\xE9'));
  EXPECT_NE(TextGlyph('\x01'), TextGlyph(' '));
}

}  // namespace
}  // namespace runeward
