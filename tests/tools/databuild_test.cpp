/*
 * Checks the data build: parsing the text sources of fonts, palettes and art, the bytes of the
 * images made from them, and a whole build followed by a rebuild. Tests that need files use the
 * Scratch fixture: they write a source below its directory and pass the path to a parser, which
 * must throw SourceError on a malformed one. The Bundled tests parse the real sources under
 * RUNEWARD_DATA_SOURCE instead, so an edit to that data can fail them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "databuild/art.h"
#include "databuild/build_steps.h"
#include "databuild/font.h"
#include "databuild/image_files.h"
#include "databuild/palette.h"
#include "databuild/source_text.h"

namespace runeward::databuild {
namespace {

namespace fs = std::filesystem;

// A scratch directory of its own for each test.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("runeward-databuild-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an aborted run with the same process id may have left; a missing directory is no
    // error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& relative, const std::string& text) {
    fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before a
    // parser opens the path. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Read(const std::string& relative) { return ReadFileBytes(dir_ / relative); }
  fs::path dir_;
};

std::string Glyphs(const std::string& first) {
  // The first glyph as given, every other one blank.
  std::string text = "glyph A\n" + first;
  // substr(1) leaves out A, whose rows were just added; each further character gets eight rows of
  // eight dots.
  for (char c : kGlyphAlphabet.substr(1)) text += std::string("glyph ") + c + "\n" + std::string(8, '.') + "\n" +
                                                       std::string(8, '.') + "\n........\n........\n........\n........\n........\n........\n";
  return text;
}

using FontTest = Scratch;

TEST_F(FontTest, RowBytesHaveTheLeftmostPixelInBitZero) {
  // Column x sets bit x: '#' in column 0 gives 1, in column 7 gives 0x80, and "##" gives 1 + 2 =
  // 3.
  Font font = ParseFont(Write("font.txt", Glyphs("#.......\n.......#\n##......\n........\n........\n........\n........\n########\n")));
  EXPECT_EQ(font.bytes[0], 0x01);
  EXPECT_EQ(font.bytes[1], 0x80);
  EXPECT_EQ(font.bytes[2], 0x03);
  EXPECT_EQ(font.bytes[7], 0xFF);
  EXPECT_EQ(font.bytes[8], 0x00);  // glyph B
  ASSERT_NE(font.Glyph('A'), nullptr);
  // Comparing addresses shows that Glyph points into the font's own bytes. Glyphs take eight bytes
  // each in alphabet order, so ')' at position 74 starts at byte 592.
  EXPECT_EQ(font.Glyph('A'), &font.bytes[0]);
  EXPECT_EQ(font.Glyph(')'), &font.bytes[8 * 74]);
  EXPECT_EQ(font.Glyph('#'), nullptr);
}

TEST_F(FontTest, EveryGlyphIsRequired) {
  std::string text = Glyphs("........\n........\n........\n........\n........\n........\n........\n........\n");
  // Cuts the text just before its last glyph, so what remains is well formed and only ')' is
  // absent.
  text = text.substr(0, text.rfind("glyph )"));
  EXPECT_THROW(ParseFont(Write("font.txt", text)), SourceError);
}

TEST_F(FontTest, AGlyphForACharacterOutsideTheAlphabetIsRefused) {
  const std::string rows = "........\n........\n........\n........\n........\n........\n........\n........\n";
  // A search such as strchr finds '\0' at the end of any string, so the terminator needs a case of
  // its own. It is put into the text by std::string(1, c), since a C string would stop there.
  for (char c : {'#', '\0'}) {
    const std::string text = Glyphs(rows) + "glyph " + std::string(1, c) + "\n" + rows;
    EXPECT_THROW(ParseFont(Write("font.txt", text)), SourceError) << static_cast<int>(c);
  }
}

TEST(BundledFontTest, HasEveryGlyph) {
  Font font = ParseFont(fs::path(RUNEWARD_DATA_SOURCE) / "font.txt");
  for (char c : kGlyphAlphabet) {
    const uint8_t* glyph = font.Glyph(c);
    ASSERT_NE(glyph, nullptr);
    int lit = 0;
    // Rows are merged with OR, so the result stays 0 only if no pixel of the glyph is set.
    for (int r = 0; r < 8; ++r) lit |= glyph[r];
    EXPECT_NE(lit, 0) << "glyph '" << c << "' is empty";
  }
}

using PaletteTest = Scratch;

TEST_F(PaletteTest, ShadesBlendBetweenKeys) {
  std::string text;
  for (int r = 0; r < 16; ++r) text += "ramp " + std::to_string(r) + "\n  0 0 0 0\n  15 60 30 15\n";
  // Gives ramp 1 a middle key at shade 5. The 17 characters replaced are its heading (7) and its
  // shade 0 line (10); the shade 15 line stays.
  text.replace(text.find("ramp 1\n  0 0 0 0\n"), 17, "ramp 1\n  0 0 0 0\n  5 50 10 0\n");
  Palette palette = ParsePalette(Write("palette.txt", text));
  // A colour is 16 * ramp + shade and takes three bytes. Colour 18 is thus ramp 1, shade 2, and
  // its red lies between the keys at 0 and 5: 50 * 2 / 5 = 20.
  EXPECT_EQ(palette[3 * 15 + 0], 60);
  EXPECT_EQ(palette[3 * 15 + 1], 30);
  EXPECT_EQ(palette[3 * 3 + 0], 12);  // ramp 0, shade 3 of 15: 60 * 3 / 15
  EXPECT_EQ(palette[3 * 21 + 0], 50);  // ramp 1, shade 5: the key itself
  EXPECT_EQ(palette[3 * 18 + 0], 20);  // between 0 and 50 at 2 of 5
}

TEST_F(PaletteTest, RampsNeedBothEnds) {
  std::string text;
  // Ramp 7 alone lacks its key at shade 15, so blending would have nothing to run towards.
  for (int r = 0; r < 16; ++r) text += "ramp " + std::to_string(r) + "\n  0 0 0 0\n" + (r == 7 ? "" : "  15 63 63 63\n");
  EXPECT_THROW(ParsePalette(Write("palette.txt", text)), SourceError);
  EXPECT_THROW(ParsePalette(Write("bad.txt", "ramp 0\n 0 0 0 64\n")), SourceError);
}

TEST(BundledPaletteTest, TheColoursTheGameRelies) {
  Palette p = ParsePalette(fs::path(RUNEWARD_DATA_SOURCE) / "palette.txt");
  auto rgb = [&](int c) { return std::array<int, 3>{p[3 * c], p[3 * c + 1], p[3 * c + 2]}; };
  EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 0, 0}));  // text in colour 0 reads as black
  EXPECT_EQ(rgb(15), (std::array<int, 3>{63, 63, 63}));
  for (int r = 0; r < 16; ++r) {
    for (int s = 1; s < 16; ++s) {
      // Lightness is the plain sum of red, green and blue, and must rise strictly at each step
      // within a ramp; nothing is asked between one ramp and the next.
      auto a = rgb(16 * r + s - 1), b = rgb(16 * r + s);
      EXPECT_LT(a[0] + a[1] + a[2], b[0] + b[1] + b[2]) << "ramp " << r << " does not grow lighter at shade " << s;
    }
  }
  auto red = rgb(21);
  EXPECT_GT(red[0], 3 * (red[1] + red[2])) << "colour 21 is the red of blood";
  auto blue = rgb(54);
  EXPECT_GT(blue[2], blue[0] + 20) << "colour 54 is a blue";
  auto gold = rgb(73);
  EXPECT_GT(gold[0] + gold[1], 90) << "colour 73 is a bright gold";
  EXPECT_GT(gold[0], gold[2] + 30);
}

TEST(ImageFilesTest, ScreenAndBlockImagesHaveTheGamesHeader) {
  Canvas screen;
  screen.Put(319, 199, 77);
  std::string bytes = ScreenImageBytes(screen);
  // 7 bytes of header, 4 of block size and 320 * 200 = 64000 pixels. The pixel set in the bottom
  // right corner must come out as the last byte.
  ASSERT_EQ(bytes.size(), 64011u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFD);
  // Numbers are stored low byte first: 0xFA04 = 64004 is the data length, the size bytes included,
  // 0x0A00 = 2560 is the width times 8, and 0xC8 = 200 the height. The length 8 is passed because
  // the literal contains zero bytes.
  EXPECT_EQ(bytes.substr(3, 8), std::string("\x00\x00\x04\xFA\x00\x0A\xC8\x00", 8));
  EXPECT_EQ(bytes.back(), 77);

  Grid pen{16, 5, std::vector<uint8_t>(80, 3)};
  std::string block = BlockImageBytes(pen);
  ASSERT_EQ(block.size(), 7u + 4 + 80);
  // Here the data length is 4 + 80 = 84 (0x54), the width 16 * 8 = 128 (0x80) and the height 5.
  EXPECT_EQ(block.substr(3, 8), std::string("\x00\x00\x54\x00\x80\x00\x05\x00", 8));
}

TEST(ImageFilesTest, BmpRowsRunBottomUpWithoutPadding) {
  Canvas picture(4, 2);
  // The top row holds 5 to 8 and the bottom row 1 to 4, so a file that starts with the bottom row
  // reads 1 to 8.
  for (int x = 0; x < 4; ++x) {
    picture.Put(x, 0, 5 + x);
    picture.Put(x, 1, 1 + x);
  }
  Palette palette{};
  palette[3 * 7 + 0] = 63;  // colour 7 red
  std::string bmp = BmpBytes(picture, palette);
  // Pixels start after 14 + 40 bytes of headers and 256 colours of 4 bytes: 54 + 1024 = 1078.
  ASSERT_EQ(bmp.size(), 1078u + 8);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<unsigned char>(bmp[14]), 40);
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 8);
  EXPECT_EQ(static_cast<unsigned char>(bmp[54 + 4 * 7 + 2]), 255);  // red of colour 7, stored blue green red
  EXPECT_EQ(bmp.substr(1078), std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  // BMP rows fill up to a multiple of four bytes; a width of 6 would need padding and is refused.
  EXPECT_THROW(BmpBytes(Canvas(6, 1), palette), std::logic_error);
}

using ArtTest = Scratch;

TEST_F(ArtTest, TilesLandOnTheirPitchAndDerivedTilesTurn) {
  // The marks sit in unlike corners, so a mirrored, turned or shifted copy cannot pass for the
  // original. Colour a, 3:4, is ramp 3, shade 4: 3 * 16 + 4 = 52.
  std::string rows = "ab......\n........\n........\n........\n........\n........\n........\n.......b\n";
  Write("art.txt", "colour a 3:4\ncolour b 200\ntile 36 base\n" + rows +
                       "tile 79 mirror 36\ntile 1 turn base\nsprite burst 2 1\nab\n");
  ArtBook art = ParseArt(dir_ / "art.txt");
  Canvas sheet = TilesetPicture(art);
  // Tiles stand 9 pixels apart, 35 to a row: 36 = 35 + 1 lands in row 1, column 1, and 79 = 2 * 35
  // + 9 in row 2, column 9.
  EXPECT_EQ(sheet.Get(9, 9), 52);       // tile 36 at (9, 9)
  EXPECT_EQ(sheet.Get(10, 9), 200);
  EXPECT_EQ(sheet.Get(16, 16), 200);
  EXPECT_EQ(sheet.Get(81 + 7, 18), 52);  // tile 79 at (81, 18), mirrored
  EXPECT_EQ(sheet.Get(9 + 7, 0), 52);    // tile 1 turned: top-left goes to the top-right
  EXPECT_EQ(sheet.Get(9 + 7, 1), 200);
  EXPECT_EQ(sheet.Get(0, 27), 52);       // the burst image
  EXPECT_EQ(sheet.Get(1, 27), 200);
}

TEST_F(ArtTest, FaultsNameTheirLine) {
  // The short row of seven characters is the fourth line of the file, counting from 1.
  Write("bad.txt", "colour a 1:1\ntile 3\naaaaaaaa\naaaaaaa\n");
  try {
    ParseArt(dir_ / "bad.txt");
    FAIL() << "a short row must be refused";
  } catch (const SourceError& error) {
    EXPECT_NE(std::string(error.what()).find("bad.txt:4:"), std::string::npos) << error.what();
  }
  Write("legend.txt", "tile 3\nzzzzzzzz\n");
  EXPECT_THROW(ParseArt(dir_ / "legend.txt"), SourceError);
}

using BuildTest = Scratch;

TEST_F(BuildTest, TextsGetCrLfAndAPlayersScoresSurviveARebuild) {
  fs::path bundled = RUNEWARD_DATA_SOURCE;
  fs::create_directories(dir_ / "src");
  fs::copy(bundled / "palette.txt", dir_ / "src" / "palette.txt");
  fs::copy(bundled / "font.txt", dir_ / "src" / "font.txt");
  // The texts step copies into ".", the output directory itself, so texts/one/high.txt becomes
  // out/one/high.txt.
  Write("src/build.txt", "palette palette.txt grandpal.pal\nfont font.txt font.fnt\ntexts texts .\n");
  Write("src/texts/global.dat", "one, The First\n");
  Write("src/texts/one/high.txt", "Nobody  \n 10 \n");
  BuildOptions options{dir_ / "src", dir_ / "out", {}, 1};
  BuildData(options);
  EXPECT_EQ(Read("out/global.dat"), "one, The First\r\n");
  EXPECT_EQ(Read("out/one/high.txt"), "Nobody  \r\n 10 \r\n");
  // 256 colours of 3 bytes, and 75 glyphs of 8 bytes.
  EXPECT_EQ(Read("out/grandpal.pal").size(), 768u);
  EXPECT_EQ(Read("out/font.fnt").size(), 600u);

  // Both the score file and a source text change before the second build: the changed source must
  // reach the output, while the existing score file must not be overwritten.
  Write("out/one/high.txt", "Player  \r\n 990 \r\n");
  Write("src/texts/global.dat", "one, Renamed\n");
  BuildData(options);
  EXPECT_EQ(Read("out/one/high.txt"), "Player  \r\n 990 \r\n");
  EXPECT_EQ(Read("out/global.dat"), "one, Renamed\r\n");
}

TEST(WithCrLfTest, EveryLineEndsWithCrLf) {
  // A last line without an end gains one, an existing CR is not doubled, and empty text gains no
  // line.
  EXPECT_EQ(WithCrLf("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(WithCrLf("a\r\nb\r\n"), "a\r\nb\r\n");
  EXPECT_EQ(WithCrLf(""), "");
}

}  // namespace
}  // namespace runeward::databuild

namespace runeward::databuild {
namespace {

// Every tile the game uses is there; the tiles of the saved background are opaque, since
// what shows through them is the frame picture, not the floor.
TEST(BundledTilesetsTest, TilesThatTheGameUses) {
  for (const char* name : {"dungeon", "forest", "winter"}) {
    ArtBook art = ParseArt(fs::path(RUNEWARD_DATA_SOURCE) / "art" / (std::string(name) + ".txt"));
    for (int i = 0; i <= 74; ++i) {
      // Tiles 24 to 34 may be absent from a tileset. The ASSERT stops the test at a missing tile
      // before at() below would throw for it.
      if (i >= 24 && i <= 34) continue;
      ASSERT_TRUE(art.tiles.count(i)) << name << " lacks tile " << i;
    }
    for (int i : {0, 1, 3, 4, 5, 15, 16, 17, 23}) {
      const Grid& tile = art.tiles.at(i);
      for (uint8_t p : tile.pixels) ASSERT_NE(p, 0) << name << " tile " << i << " has a transparent pixel";
    }
    const Grid* burst = art.Find("burst");
    ASSERT_NE(burst, nullptr) << name;
    EXPECT_EQ(burst->width, 32);
    EXPECT_EQ(burst->height, 32);
  }
}

}  // namespace
}  // namespace runeward::databuild
