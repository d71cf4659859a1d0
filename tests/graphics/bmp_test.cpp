/*
 * Checks that bitmap files become pixels and palette entries, and that converters turn them into
 * the game's own image and font files. Pictures are described in a BmpLayout, serialised by
 * MakeBmp or taken from stored fixtures, and written into the file area of a fresh TestGame. The
 * code under test then reads them, and results are compared in the screen buffer, the host's
 * screen, the palette or the output file. Target 1 draws into the buffer and the tests build row
 * offsets before it; target 0 draws on the host's screen. Failures are compared as text through
 * ErrorOf.
 */
#include "graphics/bmp.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BufferPixel;
using testing::Picture;
using testing::PutLong;
using testing::PutWord;
using testing::TestGame;

// An 8-bit (or other depth) BMP as the game's own subset has it: a full colour table
// right after the info header, then the rows from the bottom up, each width bytes long.
struct BmpLayout {
  // 12 selects the short header with 16-bit sizes and three-byte colour entries; other values get
  // 32-bit sizes and four-byte entries. Below 16, only 12 works, because MakeBmp subtracts 16 from
  // the rest as an unsigned size.
  int infoSize = 40;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 8;
  std::vector<std::array<uint8_t, 3>> colours;  // blue, green, red of entries 0..; rest 0
  std::string rows;                              // the pixel bytes as stored
};

// Writes the 14-byte file header, the info header, 256 colour entries and the rows. The pixel
// offset follows from the sizes: 14 + 40 + 1024 = 1078 for a 40-byte header, 14 + 12 + 768 = 794
// for a 12-byte one.
std::string MakeBmp(const BmpLayout& s) {
  const bool core = s.infoSize == 12;
  const int entrySize = core ? 3 : 4;
  const int32_t dataOffset = 14 + s.infoSize + 256 * entrySize;
  std::string out = "BM";
  PutLong(out, dataOffset + static_cast<int32_t>(s.rows.size()));
  PutLong(out, 0);
  PutLong(out, dataOffset);
  PutLong(out, s.infoSize);
  if (core) {
    PutWord(out, s.width);
    PutWord(out, s.height);
    PutWord(out, 1);
    PutWord(out, s.bitsPerPixel);
  } else {
    PutLong(out, s.width);
    PutLong(out, s.height);
    PutWord(out, 1);
    PutWord(out, s.bitsPerPixel);
    // Sixteen bytes of the info header are out by now, its own size field included. Zeros for the
    // rest mean uncompressed rows and a colour table of full length.
    out += std::string(static_cast<size_t>(s.infoSize) - 16, '\0');
  }
  for (size_t k = 0; k < 256; ++k) {
    std::array<uint8_t, 3> bgr = k < s.colours.size() ? s.colours[k] : std::array<uint8_t, 3>{};
    out.append(reinterpret_cast<const char*>(bgr.data()), 3);
    if (!core) out += '\0';
  }
  return out + s.rows;
}

// The 4 x 2 picture: top row 5 6 7 8, bottom row 1 2 3 4 (stored first).
BmpLayout FourByTwo(int infoSize) {
  // A width of 4 makes a row the same length with or without padding to four bytes, so tests using
  // this picture don't depend on the padding rule. The pixels are nonzero and distinct, so a blank
  // or misplaced one shows.
  BmpLayout s;
  s.infoSize = infoSize;
  s.width = 4;
  s.height = 2;
  s.rows = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  return s;
}

// Turns a FileError into "name | path" so that one comparison covers both. Other exception types
// pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FileError& e) {
    return e.name() + " | " + e.path();
  }
  return "no error";
}

// The parameter is the info header size given to FourByTwo.
class BmpVariant : public ::testing::TestWithParam<int> {};

TEST_P(BmpVariant, FourByTwoPictureLandsRowsTheRightWayUp) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  t.Write("pic.bmp", MakeBmp(FourByTwo(GetParam())));

  LoadBmp(g, 1, g.screenBuffer, "pic.bmp", 10, 20, g.palette);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(BufferPixel(g, 10 + i, 20), 5 + i);
    EXPECT_EQ(BufferPixel(g, 10 + i, 21), 1 + i);
  }
  // The neighbours just right of and just below the picture must stay blank.
  EXPECT_EQ(BufferPixel(g, 14, 20), 0);
  EXPECT_EQ(BufferPixel(g, 10, 22), 0);
  EXPECT_EQ(BmpWidth(g, "pic.bmp"), 4);
  EXPECT_EQ(BmpHeight(g, "pic.bmp"), 2);
}

// 12 and 40 are the game's own variants; 108 and 124 are today's longer headers.
INSTANTIATE_TEST_SUITE_P(InfoHeaderSizes, BmpVariant, ::testing::Values(12, 40, 108, 124));

// Stored bytes are blue, green, red and lose their low two bits. Entry 1 is FF 80 03, so red is 3
// / 4 = 0, green 128 / 4 = 32 and blue 255 / 4 = 63, placed at palette[3] to palette[5].
TEST(LoadBmp, ColourTableEntriesBecomeSixBitRedGreenBlue) {
  for (int infoSize : {12, 40}) {
    TestGame t;
    Game& g = t.game;
    // A value no expected entry has, so the zero at index 767 proves the table was replaced up to
    // its end.
    g.palette.fill(77);
    BmpLayout s = FourByTwo(infoSize);
    s.colours = {{0x00, 0x00, 0x00}, {0xFF, 0x80, 0x03}, {0x10, 0x20, 0xFC}};
    t.Write("pic.bmp", MakeBmp(s));

    LoadBmp(g, 0, g.placeholder, "pic.bmp", 0, 0, g.palette);
    EXPECT_EQ(g.palette[3], 0) << infoSize;
    EXPECT_EQ(g.palette[4], 32);
    EXPECT_EQ(g.palette[5], 63);
    EXPECT_EQ(g.palette[6], 63);
    EXPECT_EQ(g.palette[7], 8);
    EXPECT_EQ(g.palette[8], 4);
    EXPECT_EQ(g.palette[767], 0);
    EXPECT_EQ(t.host.colourTable[5], 0);  // the adapter's colour table is not touched
  }
}

TEST(LoadBmp, OtherDepthsDrawNothingAndKeepThePalette) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  g.palette.fill(9);
  BmpLayout s = FourByTwo(40);
  s.bitsPerPixel = 24;
  s.colours = {{1, 2, 3}};
  // Two rows of four pixels at three bytes each, so the file is complete and only its depth can
  // stop the drawing.
  s.rows = std::string(24, '\x55');
  t.Write("deep.bmp", MakeBmp(s));
  // These are copies taken before the calls; a reference would compare the buffer with itself.
  const auto buffer = g.screenBuffer;
  const auto screen = t.host.screen;

  LoadBmp(g, 1, g.screenBuffer, "deep.bmp", 0, 0, g.palette);
  LoadBmp(g, 0, g.placeholder, "deep.bmp", 0, 0, g.palette);
  EXPECT_EQ(g.screenBuffer, buffer);
  EXPECT_EQ(t.host.screen, screen);
  Palette unchanged;
  unchanged.fill(9);
  EXPECT_EQ(g.palette, unchanged);
}

TEST(LoadBmp, OddWidthRowsWithoutPaddingAreReadAsTheyAre) {
  // Files of the game's own kind store rows exactly width bytes long.
  TestGame t;
  Game& g = t.game;
  Picture p(5, 3);
  for (int y = 0; y < 3; ++y) {
    // Rows hold 1 to 5, 11 to 15 and 21 to 25. Skipping padding that isn't there would shift the
    // second row and show up as wrong values.
    for (int x = 0; x < 5; ++x) p.At(x, y) = static_cast<uint8_t>(10 * y + x + 1);
  }
  t.Write("odd.bmp", testing::BmpFile(p));
  LoadBmp(g, 0, g.placeholder, "odd.bmp", 0, 0, g.palette);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(t.host.screen[320 * y + x], p.At(x, y)) << x << "," << y;
  }
}

// The pixel offset of the file header, written over the one MakeBmp puts there; with
// `gap` bytes of other data between the colour table and the rows.
std::string WithPixelOffset(uint32_t offset, size_t gap) {
  std::string file = MakeBmp(FourByTwo(40));
  // 1078 is the end of the colour table, so the rows move back by the gap and the headers stay in
  // place.
  file.insert(14 + 40 + 1024, std::string(gap, '\x63'));
  // The offset field is bytes 10 to 13, lowest byte first.
  for (int i = 0; i < 4; ++i) file[10 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
  return file;
}

// The first three offsets can't be right: 0 and 20 lie before the rows, and 5000 lies beyond the
// 1086-byte file. The reader must then fall back to 1078. In the last case the offset 1084 is
// valid and must be followed, or the gap bytes would be drawn as pixels.
TEST(LoadBmp, PixelsStartWhereTheFileHeaderSaysOrRightAfterTheColourTable) {
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {{"offset 0", WithPixelOffset(0, 0)},
                        {"offset inside the headers", WithPixelOffset(20, 0)},
                        {"offset past the end", WithPixelOffset(5000, 0)},
                        {"offset after a gap", WithPixelOffset(1078 + 6, 6)}};
  for (const Case& c : cases) {
    TestGame t;
    t.Write("pic.bmp", c.file);
    LoadBmp(t.game, 0, t.game.placeholder, "pic.bmp", 0, 0, t.game.palette);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.host.screen[i], 5 + i) << c.what;
      EXPECT_EQ(t.host.screen[320 + i], 1 + i) << c.what;
    }
  }
}

// The row stored first becomes the top one, the reverse of the usual case, and the height is
// reported without its sign.
TEST(LoadBmp, RowsStoredFromTheTopWhenTheHeightIsNegative) {
  TestGame t;
  Game& g = t.game;
  BmpLayout s = FourByTwo(40);
  s.height = -2;
  t.Write("down.bmp", MakeBmp(s));
  LoadBmp(g, 0, g.placeholder, "down.bmp", 0, 0, g.palette);
  EXPECT_EQ(t.host.screen[0], 1);
  EXPECT_EQ(t.host.screen[320 + 3], 8);
  EXPECT_EQ(BmpHeight(g, "down.bmp"), 2);
}

TEST(LoadBmp, OriginIsRoundedAndPixelsOffTheScreenAreDropped) {
  TestGame t;
  Game& g = t.game;
  t.Write("pic.bmp", MakeBmp(FourByTwo(40)));
  LoadBmp(g, 0, g.placeholder, "pic.bmp", 317.6, -0.6, g.palette);
  // x0 rounds to 318, y0 to -1: only the bottom row's first two pixels land, on row 0.
  EXPECT_EQ(t.host.screen[318], 1);
  EXPECT_EQ(t.host.screen[319], 2);
  // Pixels 3 and 4 of that row fall past column 319 and must not wrap to the start of row 1.
  EXPECT_EQ(t.host.screen[320], 0);
  int drawn = 0;
  for (uint8_t c : t.host.screen) drawn += c != 0;
  EXPECT_EQ(drawn, 2);
}

// A load that fails must leave both palette and screen as they were. short.bmp is the strict case:
// its colour table and first stored row are complete, so neither may take effect before the
// remaining pixels have been read.
TEST(LoadBmp, Failures) {
  TestGame t;
  Game& g = t.game;
  BmpLayout s = FourByTwo(40);
  // An info header of 64 bytes is refused, by the size query as well as by the load.
  t.Write("bad.bmp", MakeBmp(FourByTwo(64)));
  const std::string whole = MakeBmp(s);
  t.Write("short.bmp", whole.substr(0, whole.size() - 3));  // pixel rows cut short
  // The table starts at byte 54, so 400 bytes end inside entry 86.
  t.Write("notable.bmp", whole.substr(0, 400));              // colour table cut short
  t.Write("tiny.bmp", "BM\x10");
  g.palette.fill(5);
  const Palette before = g.palette;

  auto load = [&](const char* name) {
    return ErrorOf([&] { LoadBmp(g, 0, g.placeholder, name, 0, 0, g.palette); });
  };
  EXPECT_EQ(load("bad.bmp"), "Illegal function call | bad.bmp");
  EXPECT_EQ(ErrorOf([&] { BmpWidth(g, "bad.bmp"); }), "Illegal function call | bad.bmp");
  EXPECT_EQ(load("short.bmp"), "Input past end of file | short.bmp");
  EXPECT_EQ(load("notable.bmp"), "Input past end of file | notable.bmp");
  EXPECT_EQ(load("tiny.bmp"), "Input past end of file | tiny.bmp");
  EXPECT_EQ(load("missing.bmp"), "File not found | missing.bmp");
  // Opening a file for reading must not create it.
  EXPECT_FALSE(t.Exists("missing.bmp"));
  EXPECT_EQ(g.palette, before);
  for (uint8_t c : t.host.screen) ASSERT_EQ(c, 0);
}

// Returns the bytes of a stored picture from the bmp folder under RUNEWARD_FIXTURES.
std::string Fixture(const std::string& name) {
  return testing::ReadFile(std::filesystem::path(RUNEWARD_FIXTURES) / "bmp" / name);
}

TEST(ToolWrittenBmp, ShortColourTablePaddedRowsAndPixelOffset) {
  // 5 x 3, 4 colour-table entries, pixels at offset 70, rows padded to 8 bytes.
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  g.palette.fill(50);
  t.Write("tiles.bmp", Fixture("pillow_5x3_4colours.bmp"));
  // Confirms the layout described above: 70 bytes of headers and table, 14 + 40 + 4 * 4, then
  // three rows of 8.
  ASSERT_EQ(t.Read("tiles.bmp").size(), 94u);

  LoadBmp(g, 1, g.screenBuffer, "tiles.bmp", 35, 39, g.palette);
  // Listed from the top row down, while the file's rows run from the bottom up.
  const int indices[3][5] = {{0, 1, 0, 0, 2}, {3, 0, 0, 1, 0}, {2, 0, 3, 0, 1}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(BufferPixel(g, 35 + x, 39 + y), indices[y][x]) << x << "," << y;
  }
  const uint8_t colours[4][3] = {{0, 0, 0}, {63, 0, 0}, {0, 32, 63}, {63, 63, 63}};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g.palette[3 * k + i], colours[k][i]) << k;
  }
  EXPECT_EQ(g.palette[12], 0);  // entries the file leaves out
  EXPECT_EQ(BmpWidth(g, "tiles.bmp"), 5);
  EXPECT_EQ(BmpHeight(g, "tiles.bmp"), 3);
}

// The parameter is the fixture's file name.
class ToolWritten18Colours : public ::testing::TestWithParam<const char*> {};

// The 5 x 4 source: pixel k (row by row from the top) is (12k, 255 - 10k, 37k mod 256),
// except pixels 18 and 19, which repeat 0 and 1. The tool chooses the indices; each
// pixel's index must name an entry of that colour.
TEST_P(ToolWritten18Colours, EveryPixelNamesItsColour) {
  TestGame t;
  Game& g = t.game;
  t.Write("pic.bmp", Fixture(GetParam()));
  LoadBmp(g, 0, g.placeholder, "pic.bmp", 0, 0, g.palette);
  for (int k = 0; k < 20; ++k) {
    const int source = k >= 18 ? k - 18 : k;
    const int x = k % 5;
    const int y = k / 5;
    // The test goes through the palette instead of expecting fixed indices, so the files may
    // number their colours differently. Pixel 7, for example, is (84, 185, 259 mod 256 = 3) and
    // must lead to an entry holding 21, 46, 0.
    const int index = t.host.screen[320 * y + x];
    EXPECT_EQ(g.palette[3 * index], (12 * source) / 4) << GetParam() << " pixel " << k;
    EXPECT_EQ(g.palette[3 * index + 1], (255 - 10 * source) / 4) << GetParam() << " pixel " << k;
    EXPECT_EQ(g.palette[3 * index + 2], (37 * source % 256) / 4) << GetParam() << " pixel " << k;
  }
  EXPECT_EQ(t.host.screen[5], 0);  // nothing right of the picture
  EXPECT_EQ(t.host.screen[320 * 4], 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ToolWritten18Colours,
                         ::testing::Values("magick_5x4_padded.bmp", "magick_5x4_rle.bmp",
                                           "magick_5x4_os2.bmp"));

// A palette file is 768 raw bytes, already in the 0 to 63 range, so nothing is scaled. Loading
// fills the palette in memory; ApplyPalette then carries it to the adapter's colour table.
TEST(Palette, LoadAndApply) {
  TestGame t;
  Game& g = t.game;
  std::string file;
  for (int i = 0; i < 768; ++i) file += static_cast<char>(i % 64);
  t.Write("grandpal.pal", file);
  LoadPaletteFile(g, "grandpal.pal", g.palette);
  ApplyPalette(g, g.palette);
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(g.palette[i], i % 64);
    ASSERT_EQ(t.host.colourTable[i], i % 64) << i;
  }
}

// The three bytes that are present must not reach the palette: a load replaces the whole palette
// or nothing. An empty file counts as too short, which is a different error from a missing one.
TEST(Palette, ShortFileIsAnErrorAndLeavesThePalette) {
  TestGame t;
  Game& g = t.game;
  g.palette.fill(7);
  t.Write("grandpal.pal", std::string("\x01\x02\x03", 3));
  EXPECT_EQ(ErrorOf([&] { LoadPaletteFile(g, "grandpal.pal", g.palette); }),
            "Input past end of file | grandpal.pal");
  Palette sevens;
  sevens.fill(7);
  EXPECT_EQ(g.palette, sevens);
  t.Write("empty.pal", "");
  EXPECT_EQ(ErrorOf([&] { LoadPaletteFile(g, "empty.pal", g.palette); }),
            "Input past end of file | empty.pal");
  EXPECT_EQ(ErrorOf([&] { LoadPaletteFile(g, "nopal.pal", g.palette); }),
            "File not found | nopal.pal");
}

TEST(Converters, ScreenImageHoldsThePictureAndTheFilesColours) {
  TestGame t;
  Game& g = t.game;
  BmpLayout s = FourByTwo(40);
  s.colours = {{0, 0, 0}, {0xFF, 0x80, 0x03}};
  t.Write("tiles.bmp", MakeBmp(s));
  t.host.screen.fill(44);  // the graphics mode clears what was shown

  ConvertBmpToScreenImage(g, "tiles.bmp", "tiles.bsp", g.screenBuffer);
  const std::string file = t.Read("tiles.bsp");
  // 7 header bytes, 4 bytes of width and height, and 320 * 200 = 64000 pixels.
  ASSERT_EQ(file.size(), 64011u);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 0xFD);
  // The width is stored in bits, 320 * 8 = 2560 = 0x0A00, low byte first.
  EXPECT_EQ(file.substr(7, 4), std::string("\x00\x0A\xC8\x00", 4));  // 2560, 200
  EXPECT_EQ(file[11], 5);
  EXPECT_EQ(file[11 + 320 + 3], 4);
  // Right of the picture the image holds 0 and not the 44 filled in earlier, so the screen was
  // cleared before drawing.
  EXPECT_EQ(file[11 + 4], 0);
  EXPECT_EQ(g.palette[3], 0);
  EXPECT_EQ(g.palette[5], 63);
}

TEST(Converters, BlockImageHoldsThePictureAsOneBlock) {
  TestGame t;
  Game& g = t.game;
  t.Write("pen.bmp", MakeBmp(FourByTwo(40)));
  std::vector<int16_t> block(20, 0);
  ConvertBmpToBlockImage(g, "pen.bmp", "pen.bsp", block);
  // The last header word is the length of what follows, 0x0C = 12 bytes: width in bits (4 * 8 =
  // 0x20), height 2, and eight pixels from the top row down. Explicit lengths keep the zero bytes
  // in the strings.
  const std::string expected = std::string("\xFD\x00\x00\x00\x00\x0C\x00", 7) +
                               std::string("\x20\x00\x02\x00\x05\x06\x07\x08\x01\x02\x03\x04", 12);
  EXPECT_EQ(t.Read("pen.bsp"), expected);
  EXPECT_EQ(ErrorOf([&] {
              // Five words are 10 bytes, too few for the 12 needed. The error names the output
              // file, which must not be created.
              std::vector<int16_t> tooSmall(5, 0);
              ConvertBmpToBlockImage(g, "pen.bmp", "pen2.bsp", tooSmall);
            }),
            "Subscript out of range | pen2.bsp");
  EXPECT_FALSE(t.Exists("pen2.bsp"));
}

// Glyph cells are 8 x 8 with one pixel between them, so glyph cells start at 1, 10, 19 and so on,
// 15 to a row. Column c of a row sets bit c: column 7 gives 0x80 and column 2 gives 0x04. The ink
// colours 3, 9 and 1 all count as set.
TEST(Converters, FontSheetBitsAreColumnsFromTheLeft) {
  TestGame t;
  Game& g = t.game;
  Picture sheet(140, 50);
  sheet.At(1, 1) = 3;          // glyph 0, row 0, column 0
  sheet.At(8, 2) = 9;          // glyph 0, row 1, column 7
  sheet.At(10 + 2, 1 + 7) = 1;  // glyph 1, row 7, column 2
  sheet.At(14 * 9 + 1, 4 * 9 + 1) = 1;  // glyph 74, row 0, column 0
  t.Write("font.bmp", testing::BmpFile(sheet));
  t.Write("font.fnt", std::string(700, 'z'));  // a longer file keeps its end

  ConvertFontSheet(g, "font.bmp", "font.fnt");
  const std::string font = t.Read("font.fnt");
  ASSERT_EQ(font.size(), 700u);
  EXPECT_EQ(font.substr(0, 8), std::string("\x01\x80\x00\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(font.substr(8, 8), std::string("\x00\x00\x00\x00\x00\x00\x00\x04", 8));
  // Glyph 74 is in sheet column 14 of row 4 (4 * 15 + 14), and its rows start at byte 74 * 8 =
  // 592. It is the last of 75 glyphs, so bytes from 600 on are left alone.
  EXPECT_EQ(font[592], 1);
  EXPECT_EQ(font.substr(600), std::string(100, 'z'));
}

}  // namespace
}  // namespace runeward
