#include "graphics/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BufferPixel;
using testing::TestGame;

constexpr int kInk = 9;
constexpr int kPaper = 200;

// A font file of 600 bytes, row r of glyph g at byte 8g + r.
std::string FontFile(const std::function<uint8_t(int glyph, int row)>& rowOf) {
  std::string bytes(600, '\0');
  for (int g = 0; g < 75; ++g) {
    for (int r = 0; r < 8; ++r) bytes[8 * g + r] = static_cast<char>(rowOf(g, r));
  }
  return bytes;
}

TEST(GlyphAlphabetTest, CharactersMapToTheirGlyphs) {
  const std::vector<std::pair<char, int>> cases = {
      {'A', 0},  {'Z', 25}, {'a', 26}, {'z', 51}, {'1', 52}, {'9', 60},  {'0', 61},
      {'.', 62}, {'?', 65}, {'\\', 68}, {'_', 70}, {'\'', 72}, {')', 74}, {' ', -1},
      {'#', -1}, {'[', -1}, {']', -1}, {'`', -1}, {'"', -1},  {'\0', -1}, {'\xC4', -1},
  };
  for (auto [c, glyph] : cases) EXPECT_EQ(GlyphIndex(c), glyph) << "character " << int(c);
}

TEST(LoadFontTest, WordsAreStoredBigEndianWithTheirTopBitInverted) {
  TestGame t;
  std::string bytes(600, '\0');
  const std::vector<std::pair<std::pair<uint8_t, uint8_t>, int16_t>> words = {
      {{0x80, 0x00}, 0}, {{0x00, 0x01}, -32767}, {{0xFF, 0xFF}, 32767}, {{0x00, 0x00}, -32768},
      {{0x12, 0x34}, 0x1234 - 32768},
  };
  for (size_t i = 0; i < words.size(); ++i) {
    bytes[2 * i] = static_cast<char>(words[i].first.first);
    bytes[2 * i + 1] = static_cast<char>(words[i].first.second);
  }
  bytes[598] = '\x81';
  bytes[599] = '\x02';
  t.Write("font.fnt", bytes);

  LoadFont(t.game, "font.fnt");

  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(t.game.fontTable[i], words[i].second) << i;
  EXPECT_EQ(t.game.fontTable[299], 0x0102);
  // The first word holds rows 0 and 1 of glyph 0: only the rightmost pixel, then none.
  EXPECT_EQ(GlyphRow(t.game, 0, 0), 128);
  EXPECT_EQ(GlyphRow(t.game, 0, 1), 0);
  EXPECT_EQ(GlyphRow(t.game, 1, 0), 0x12);
  EXPECT_EQ(GlyphRow(t.game, 1, 1), 0x34);
  EXPECT_EQ(GlyphRow(t.game, 74, 7), 0x02);
}

TEST(LoadFontTest, RowsComeFromTheirFileBytes) {
  TestGame t;
  t.Write("font.fnt", FontFile([](int g, int r) { return static_cast<uint8_t>(3 * g + r); }));
  LoadFont(t.game, "FONT.FNT");
  for (int g : {0, 1, 37, 74}) {
    for (int r = 0; r < 8; ++r) EXPECT_EQ(GlyphRow(t.game, g, r), (3 * g + r) & 0xFF);
  }
}

TEST(LoadFontTest, AShortFileIsInputPastEndOfFile) {
  for (size_t size : {0, 11, 599}) {
    SCOPED_TRACE(size);
    TestGame t;
    t.Write("font.fnt", std::string(size, '\xFF'));
    try {
      LoadFont(t.game, "font.fnt");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), "Input past end of file");
      EXPECT_EQ(e.path(), "font.fnt");
    }
    EXPECT_FALSE(t.game.files.IsOpen(1));
  }
}

TEST(LoadFontTest, AMissingFileIsNotFound) {
  TestGame t;
  try {
    LoadFont(t.game, "font.fnt");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), "File not found");
  }
  EXPECT_FALSE(t.Exists("font.fnt"));
}

// Text drawn with a font whose every glyph names itself: row 0 holds glyph + 1, the
// other rows are full. A cell can then be read back as the glyph drawn there.
struct DrawTextTest : ::testing::Test {
  DrawTextTest() {
    t.Write("font.fnt", FontFile([](int g, int r) { return r == 0 ? g + 1 : 255; }));
    LoadFont(g, "font.fnt");
    Paper();
  }

  void Paper() {
    auto* bytes = reinterpret_cast<uint8_t*>(g.screenBuffer.data());
    std::fill(bytes + 4, bytes + 4 + kScreenPixels, kPaper);
  }

  // The glyph drawn in the cell at (x, y): -1 for an untouched cell, -2 for anything
  // that is not one whole glyph of the ink.
  int CellGlyph(int x, int y) const {
    int row0 = 0;
    int lit = 0;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        int p = BufferPixel(g, x + c, y + r);
        if (p == kPaper) continue;
        if (p != kInk) return -2;
        ++lit;
        if (r == 0) row0 |= 1 << c;
      }
    }
    if (lit == 0) return -1;
    if (lit != std::popcount(static_cast<unsigned>(row0)) + 56) return -2;
    return row0 - 1;
  }

  int InkedPixels() const {
    int n = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) n += BufferPixel(g, x, y) != kPaper;
    }
    return n;
  }

  // Glyph pixels of a text, as CellGlyph counts them.
  static int PixelsOf(const std::string& text) {
    int n = 0;
    for (char c : text) {
      int glyph = GlyphIndex(c);
      if (glyph >= 0) n += 56 + std::popcount(static_cast<unsigned>(glyph + 1));
    }
    return n;
  }

  TestGame t;
  Game& g = t.game;
};

struct PlacedText {
  std::string text;
  int x;
  // The cells expected from x on, one glyph (or -1) per cell.
  int firstCell;
  std::vector<int> glyphs;
};

TEST_F(DrawTextTest, CellsFollowTheCentringRule) {
  const std::vector<PlacedText> cases = {
      {"[C]", 50, 0, {}},
      {"[C]ABC", 7, 148, {0, 1, 2}},
      {"[c]x", 40, 40, {-1, 28, -1, 49}},
      {"x[C]A", 40, 40, {49, -1, 2, -1, 0}},
      {"A B", 24, 24, {0, -1, 1}},
      {"A#B", 24, 24, {0, -1, 1}},
      {"10", 100, 100, {52, 61}},
      {"Ab.)", 0, 0, {0, 27, 62, 74}},
  };
  for (const PlacedText& c : cases) {
    Paper();
    DrawText(g, 1, c.text, c.x, 30, kInk);
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      EXPECT_EQ(CellGlyph(c.firstCell + 8 * static_cast<int>(i), 30), c.glyphs[i])
          << '"' << c.text << "\" cell " << i;
    }
    std::string drawn = c.text.rfind("[C]", 0) == 0 ? c.text.substr(3) : c.text;
    EXPECT_EQ(InkedPixels(), PixelsOf(drawn)) << '"' << c.text << '"';
  }
}

TEST_F(DrawTextTest, FortyCharactersAfterThePrefixFillTheLine) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  DrawText(g, 1, "[C]" + forty, 123, 0, kInk);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(CellGlyph(8 * i, 0), i) << i;
  EXPECT_EQ(InkedPixels(), PixelsOf(forty));
}

TEST_F(DrawTextTest, RowBytesLightColumnsFromTheLeft) {
  // Glyph A: every row 255; glyph B: every row 1; glyph C: every row 128.
  t.Write("font.fnt", FontFile([](int glyph, int) -> uint8_t {
            return glyph == 0 ? 255 : glyph == 1 ? 1 : glyph == 2 ? 128 : 0;
          }));
  LoadFont(g, "font.fnt");
  DrawText(g, 1, "ABC", 16, 8, kInk);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(BufferPixel(g, 16 + c, 8 + r), kInk);
      EXPECT_EQ(BufferPixel(g, 24 + c, 8 + r), c == 0 ? kInk : kPaper);
      EXPECT_EQ(BufferPixel(g, 32 + c, 8 + r), c == 7 ? kInk : kPaper);
    }
  }
  EXPECT_EQ(InkedPixels(), 64 + 8 + 8);
}

TEST_F(DrawTextTest, TheLastColourDrawnStaysOnLitPixelsOnly) {
  DrawText(g, 1, "Q", 60, 60, 33);
  DrawText(g, 1, "Q", 60, 60, kInk);
  EXPECT_EQ(CellGlyph(60, 60), GlyphIndex('Q'));
  // The low byte of the colour is the one used.
  DrawText(g, 1, "A", 60, 80, 256 + kInk);
  EXPECT_EQ(CellGlyph(60, 80), 0);
}

TEST_F(DrawTextTest, TheScreenIsDrawnOnWhenTheTargetIsZero) {
  t.host.screen.fill(kPaper);
  DrawText(g, 0, "A", 8, 16, kInk);
  int lit = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) lit += t.host.screen[kScreenWidth * y + x] == kInk;
  }
  EXPECT_EQ(lit, PixelsOf("A"));
  EXPECT_EQ(t.host.screen[kScreenWidth * 17 + 8], kInk);
  EXPECT_EQ(InkedPixels(), 0);
  EXPECT_EQ(t.host.framesShown, 0);
}

TEST_F(DrawTextTest, TextPastTheEdgesIsCutAndNeverWraps) {
  // 42 characters centred start at x = -8: the first cell and the last one lie off
  // the line; nothing may reach the next row or the row before.
  DrawText(g, 1, "[C]" + std::string(42, 'A'), 0, 100, kInk);
  EXPECT_EQ(InkedPixels(), 40 * PixelsOf("A"));
  for (int x = 0; x < kScreenWidth; ++x) {
    EXPECT_EQ(BufferPixel(g, x, 99), kPaper);
    EXPECT_EQ(BufferPixel(g, x, 108), kPaper);
  }
  // Below the last row and right of the last column.
  Paper();
  DrawText(g, 1, "AA", 316, 196, kInk);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(BufferPixel(g, x, y), kPaper);
  }
  EXPECT_EQ(BufferPixel(g, 319, 199), kInk);
  // Of the first cell only columns 0..3 of rows 0..3 are on the screen; row 0 of "A"
  // lights column 0 alone.
  EXPECT_EQ(BufferPixel(g, 316, 196), kInk);
  EXPECT_EQ(BufferPixel(g, 317, 196), kPaper);
  EXPECT_EQ(InkedPixels(), 1 + 3 * 4);
  // Fully off the screen on every side.
  Paper();
  for (auto [x, y] : {std::pair{-200, 50}, {400, 50}, {50, -40}, {50, 250}, {-30000, -30000}}) {
    DrawText(g, 1, "ABCD", x, y, kInk);
  }
  EXPECT_EQ(InkedPixels(), 0);
}

}  // namespace
}  // namespace runeward
