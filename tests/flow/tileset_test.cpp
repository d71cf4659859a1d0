/*
 * Checks how LoadTileSheet turns a campaign's tileset picture into g.tileSheet and g.burstImage.
 * The tests write a patterned picture into a temporary campaign folder, load it, and compare the
 * cut tiles with the squares they should come from. They also follow the choice of file: the BSP
 * is used when it exists, a BMP alone is converted and the program stopped, and with neither an
 * error is shown.
 */
#include "flow/tileset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/game.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::BmpFile;
using testing::BspFile;
using testing::Picture;
using testing::TestGame;
using testing::TilePixel;

// A full-screen picture in which nearby pixels differ, so a tile cut one pixel or one
// tile off shows.
Picture Pattern(int a, int b) {
  // Values run from 1 to 251 and are never 0, so a tile left blank cannot pass for a loaded one.
  // With factors 31 and 17, the next pixel differs by 31 and the square 9 pixels to the right by
  // 279 - 251 = 28.
  Picture p(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) p.At(x, y) = static_cast<uint8_t>((a * x + b * y) % 251 + 1);
  }
  return p;
}

// Returns the reason when loading ends the program, or nothing when it returns normally. Any other
// exception passes through and fails the test.
std::optional<ExitReason> LoadTileSheetExit(Game& g) {
  try {
    LoadTileSheet(g);
  } catch (const ProgramExit& exit) {
    return exit.reason;
  }
  return std::nullopt;
}

struct TilesetTest : ::testing::Test {
  // The body may use g although it is declared further down, because members are initialised
  // before the constructor's body runs.
  TilesetTest() {
    g.campaignDir = "camp";
    g.tilesetName = "tiles";
  }

  // Tile i holds the picture's 8x8 square from (x, y), with the header of an 8x8 block.
  void ExpectTileFrom(const Picture& p, int tile, int x, int y) {
    SCOPED_TRACE("tile " + std::to_string(tile));
    // The first header word is the width times 8, the second the height.
    EXPECT_EQ(g.tileSheet[kTileWords * tile], 64);
    EXPECT_EQ(g.tileSheet[kTileWords * tile + 1], 8);
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(TilePixel(g, tile, i, j), p.At(x + i, y + j)) << "pixel " << i << "," << j;
      }
    }
  }

  void ExpectBurstFrom(const Picture& p) {
    // The same kind of header as a tile's: 32 * 8 = 256, then 32. Pixels start at byte 4. The
    // square begins at picture row 27, just below the three rows of tiles, which take 9 pixels
    // each.
    EXPECT_EQ(g.burstImage[0], 256);
    EXPECT_EQ(g.burstImage[1], 32);
    const auto* bytes = reinterpret_cast<const uint8_t*>(g.burstImage.data());
    for (int j = 0; j < 32; ++j) {
      for (int i = 0; i < 32; ++i) {
        ASSERT_EQ(bytes[4 + 32 * j + i], p.At(i, 27 + j)) << "burst pixel " << i << "," << j;
      }
    }
  }

  TestGame t;
  Game& g = t.game;
};

// 35 tiles fit in a row, so tile n is cut at x = 9 * (n % 35) and y = 9 * (n / 35). Tile 79 is
// number 9 of the third row: x = 81, y = 18.
TEST_F(TilesetTest, CutsTilesOnANinePixelPitchAndTheBurstSquare) {
  Picture p = Pattern(31, 17);
  t.Write("camp/tiles.bsp", BspFile(p));

  LoadTileSheet(g);

  struct Corner {
    int tile, x, y;
  };
  // The last tile of the first row, the first of the second and third, and the last.
  for (Corner c : {Corner{0, 0, 0}, Corner{1, 9, 0}, Corner{34, 306, 0}, Corner{35, 0, 9},
                   Corner{70, 0, 18}, Corner{79, 81, 18}}) {
    ExpectTileFrom(p, c.tile, c.x, c.y);
  }
  ExpectBurstFrom(p);
}

// Trailing spaces in the name must not become part of the file name.
TEST_F(TilesetTest, PaddedTilesetNameFindsTheFile) {
  g.tilesetName = "tiles   ";
  Picture p = Pattern(7, 3);
  t.Write("camp/tiles.bsp", BspFile(p));
  LoadTileSheet(g);
  ExpectTileFrom(p, 79, 81, 18);
}

// The two patterns differ, so the tile shows which file was read. The BSP must also stay byte for
// byte as it was, since a conversion here would overwrite it with the other picture.
TEST_F(TilesetTest, ImageFileWinsOverTheBmp) {
  Picture image = Pattern(31, 17);
  t.Write("camp/tiles.bsp", BspFile(image));
  t.Write("camp/tiles.bmp", BmpFile(Pattern(5, 11)));
  const std::string before = t.Read("camp/tiles.bsp");

  LoadTileSheet(g);

  ExpectTileFrom(image, 35, 0, 9);
  EXPECT_EQ(t.Read("camp/tiles.bsp"), before);
}

TEST_F(TilesetTest, BmpOnlyIsConvertedOnceThenTheNextStartPlaysFromIt) {
  Picture bmp = Pattern(5, 11);
  t.Write("camp/tiles.bmp", BmpFile(bmp));

  ::testing::internal::CaptureStderr();
  // Converting ends the program even though it worked; the message asks the user to start again.
  EXPECT_EQ(LoadTileSheetExit(g), ExitReason::kFatalStop);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, HasSubstr("converted"));
  EXPECT_THAT(said, HasSubstr("again"));
  // Stopping after the conversion shows no error screen.
  EXPECT_FALSE(g.errorMessage.has_value());

  ASSERT_TRUE(t.Exists("camp/tiles.bsp"));
  // 320 * 200 = 64,000 pixels and 11 bytes besides.
  EXPECT_EQ(t.Read("camp/tiles.bsp").size(), 64011u);

  // The next start.
  g.tileSheet.fill(0);
  // Without this clearing, pixels left from the first load could satisfy the checks after the
  // second.
  g.burstImage.fill(0);
  g.screenBuffer.fill(0);
  EXPECT_EQ(LoadTileSheetExit(g), std::nullopt);
  ExpectTileFrom(bmp, 34, 306, 0);
  ExpectTileFrom(bmp, 79, 81, 18);
  ExpectBurstFrom(bmp);
}

// The failed conversion must not leave a BSP behind, because the next start would prefer it and
// never report the missing tileset.
TEST_F(TilesetTest, NeitherPictureShowsTheErrorScreenAndLeavesNoFileBehind) {
  t.Write("camp/tiles.bmp", "");  // an empty file counts as missing
  EXPECT_EQ(LoadTileSheetExit(g), ExitReason::kFatalStop);
  ASSERT_TRUE(g.errorMessage.has_value());
  EXPECT_EQ(*g.errorMessage, "The Tileset 'tiles' is missing.");
  auto rows = t.host.TextRows();
  ASSERT_TRUE(rows.has_value());
  EXPECT_THAT((*rows)[2], StartsWith(" ''The Tileset 'tiles' is missing.''"));
  EXPECT_FALSE(t.Exists("camp/tiles.bsp"));
}

}  // namespace
}  // namespace runeward
