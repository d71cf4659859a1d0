#include "screens/map_background.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "state/game.h"
#include "state/map_grid.h"
#include "graphics/image.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BmpFile;
using testing::BspFile;
using testing::BufferPixel;
using testing::Picture;
using testing::TestGame;

constexpr uint8_t kFrameColour = 250;    // group 15: no tile uses it
constexpr uint8_t kPictureColour = 222;  // group 13: no tile uses it

// Tile i is one solid colour of its own, shade 5..14 in group 1..8, so that a night
// shift of -3 stays inside the group.
int TileColour(int tile) { return 16 * (tile / 10 + 1) + 5 + tile % 10; }

// The pixel of the gui picture's icon square, (40, 40)..(55, 55).
uint8_t IconColour(int i, int j) { return static_cast<uint8_t>(100 + i + 3 * j); }

struct MapBackgroundTest : ::testing::Test {
  MapBackgroundTest() {
    g.campaignDir = "camp";
    g.mapFileName = "map1";
    BuildRowOffsets(g, 320);  // as start-up does; the blitters address rows through it
    Picture gui(kScreenWidth, kScreenHeight, kFrameColour);
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 16; ++i) gui.At(40 + i, 40 + j) = IconColour(i, j);
    }
    t.Write("camp/gui.bsp", BspFile(gui));

    auto* tiles = reinterpret_cast<uint8_t*>(g.tileSheet.data());
    for (int i = 0; i < kTileCount; ++i) {
      g.tileSheet[kTileWords * i] = 64;
      g.tileSheet[kTileWords * i + 1] = 8;
      for (int p = 0; p < 64; ++p) tiles[2 * kTileWords * i + 4 + p] = static_cast<uint8_t>(TileColour(i));
    }
    // Every glyph a full 8x8 square.
    g.fontTable.fill(32767);

    for (int y = 0; y < kMapHeight; ++y) {
      for (int x = 0; x < kMapWidth; ++x) SetCell(g, x, y, ' ');
    }
  }

  // The colour of cell (x, y) in the background, read at two opposite corners; -1 when
  // the corners differ.
  int CellColour(int x, int y) const {
    int a = BufferPixel(g, 35 + 8 * x, 39 + 8 * y);
    int b = BufferPixel(g, 35 + 8 * x + 7, 39 + 8 * y + 7);
    return a == b ? a : -1;
  }

  TestGame t;
  Game& g = t.game;
};

struct Cell {
  int x, y;
  char code;
};

struct Drawn {
  int x, y;
  int tile;
  char after;  // the map cell afterwards
};

struct CellCase {
  const char* name;
  std::vector<Cell> cells;
  std::vector<Drawn> expected;
};

const CellCase kCellCases[] = {
    {"three stacked", {{3, 0, 't'}, {3, 1, 't'}, {3, 2, 't'}},
     {{3, 0, 15, 't'}, {3, 1, 17, 't'}, {3, 2, 16, 't'}}},
    {"two stacked at the bottom row", {{5, 13, 't'}, {5, 14, 't'}}, {{5, 13, 15, 't'}, {5, 14, 16, 't'}}},
    {"alone", {{7, 7, 't'}}, {{7, 7, 1, 't'}}},
    {"side by side", {{10, 10, 't'}, {11, 10, 't'}}, {{10, 10, 1, 't'}, {11, 10, 1, 't'}}},
    {"upper case stacks and stays", {{2, 2, 'T'}, {2, 3, 't'}, {8, 0, 'T'}},
     {{2, 2, 15, 'T'}, {2, 3, 16, 't'}, {8, 0, 1, 'T'}}},
    {"hazard", {{6, 6, 'F'}, {6, 8, 'f'}}, {{6, 6, 23, '%'}, {6, 8, 23, '%'}}},
    {"obstacles", {{0, 0, 'w'}, {1, 0, 'V'}, {2, 0, 'r'}},
     {{0, 0, 3, 'w'}, {1, 0, 4, 'V'}, {2, 0, 5, 'r'}}},
    {"kept over floor",
     {{0, 1, '/'}, {1, 1, 'b'}, {2, 1, 'I'}, {3, 1, 'd'}, {4, 1, 'a'}, {5, 1, 'm'},
      {6, 1, 'K'}, {7, 1, '!'}, {8, 1, 'j'}, {9, 1, '$'}, {10, 5, 'y'}},
     {{0, 1, 0, '/'}, {1, 1, 0, 'b'}, {2, 1, 0, 'I'}, {3, 1, 0, 'd'}, {4, 1, 0, 'a'},
      {5, 1, 0, 'm'}, {6, 1, 0, 'K'}, {7, 1, 0, '!'}, {8, 1, 0, 'j'}, {9, 1, 0, '$'},
      {10, 5, 0, 'y'}}},
    {"unknown letters become floor",
     {{0, 3, 'x'}, {1, 3, 'q'}, {2, 3, '7'}, {3, 3, '%'}, {4, 3, 'X'}, {5, 3, '\t'}},
     {{0, 3, 0, ' '}, {1, 3, 0, ' '}, {2, 3, 0, ' '}, {3, 3, 0, ' '}, {4, 3, 0, ' '},
      {5, 3, 0, ' '}}},
    {"start letters become floor", {{0, 4, '*'}, {1, 4, 'P'}, {2, 4, 'c'}},
     {{0, 4, 0, ' '}, {1, 4, 0, ' '}, {2, 4, 0, ' '}}},
};

class CellPass : public MapBackgroundTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellPass, DrawsAndRewritesCells) {
  const CellCase& c = GetParam();
  for (const Cell& cell : c.cells) SetCell(g, cell.x, cell.y, cell.code);
  BuildMapBackground(g);
  for (const Drawn& d : c.expected) {
    EXPECT_EQ(CellColour(d.x, d.y), TileColour(d.tile)) << "cell " << d.x << "," << d.y;
    EXPECT_EQ(GetCell(g, d.x, d.y), d.after) << "cell " << d.x << "," << d.y;
  }
  // Untouched floor far away is tile 0.
  EXPECT_EQ(CellColour(29, 14), TileColour(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, CellPass, ::testing::ValuesIn(kCellCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST_F(MapBackgroundTest, FrameIconAndSavedBackground) {
  SetCell(g, 0, 0, 'w');
  SetCell(g, 1, 0, 'w');
  BuildMapBackground(g);

  // The icon is taken from the frame before the map covers it.
  EXPECT_EQ(g.fastModeImage[0], 128);
  EXPECT_EQ(g.fastModeImage[1], 16);
  const auto* icon = reinterpret_cast<const uint8_t*>(g.fastModeImage.data());
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) ASSERT_EQ(icon[4 + 16 * j + i], IconColour(i, j)) << i << "," << j;
  }
  EXPECT_EQ(BufferPixel(g, 40, 40), TileColour(3));

  // The map covers exactly 35..274 x 39..158.
  EXPECT_EQ(BufferPixel(g, 35, 39), TileColour(3));
  EXPECT_EQ(BufferPixel(g, 274, 158), TileColour(0));
  EXPECT_EQ(BufferPixel(g, 34, 39), kFrameColour);
  EXPECT_EQ(BufferPixel(g, 35, 38), kFrameColour);
  EXPECT_EQ(BufferPixel(g, 275, 158), kFrameColour);
  EXPECT_EQ(BufferPixel(g, 274, 159), kFrameColour);

  const std::string saved = t.Read("tempscrn.bsp");
  ASSERT_EQ(saved.size(), 64011u);
  const auto* buffer = reinterpret_cast<const char*>(g.screenBuffer.data());
  EXPECT_EQ(saved.substr(7), std::string(buffer, 64004));
}

struct HeroCase {
  const char* name;
  std::vector<Cell> starts;
  int heroX, heroY;
};

TEST_F(MapBackgroundTest, HeroStartsOnTheLastStartInColumnOrder) {
  const HeroCase cases[] = {
      {"none keeps the old place", {}, 7, 3},
      {"one", {{12, 4, '*'}}, 12, 4},
      // Row by row (2, 5) would come last; column by column (9, 1) does.
      {"two in different columns", {{9, 1, '*'}, {2, 5, '*'}}, 9, 1},
      {"two in one column", {{4, 9, '*'}, {4, 2, '*'}}, 4, 9},
  };
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    g.heroX = 7;
    g.heroY = 3;
    for (const Cell& s : c.starts) SetCell(g, s.x, s.y, s.code);
    BuildMapBackground(g);
    EXPECT_EQ(g.heroX, c.heroX);
    EXPECT_EQ(g.heroY, c.heroY);
    for (const Cell& s : c.starts) EXPECT_EQ(GetCell(g, s.x, s.y), ' ');
  }
}

TEST_F(MapBackgroundTest, MonstersFillSlotsInColumnOrderAndOldSlotsEmpty) {
  // Slots from an earlier map: slot 0 keeps its facing and direction, slot 10 is emptied.
  g.monsterTable[0] = Monster{kTroll, 20, 3, kFacingRight, 0, 0, 0, kStepDown};
  g.monsterTable[10] = Monster{kTroll, 9, 9, 0, 0, 0, 0, 0};
  SetCell(g, 5, 0, 'P');
  SetCell(g, 2, 9, 'c');
  SetCell(g, 2, 3, 'p');

  BuildMapBackground(g);

  struct Expected {
    int16_t kind, x, y;
  };
  const Expected expected[] = {{kOrc, 2, 3}, {kTroll, 2, 9}, {kOrc, 5, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(g.monsterTable[i].kind, expected[i].kind);
    EXPECT_EQ(g.monsterTable[i].x, expected[i].x);
    EXPECT_EQ(g.monsterTable[i].y, expected[i].y);
  }
  EXPECT_EQ(g.monsterTable[0].facing, kFacingRight);
  EXPECT_EQ(g.monsterTable[0].direction, kStepDown);
  for (int i = 3; i < kMonsterSlots; ++i) EXPECT_EQ(g.monsterTable[i].kind, kNoMonster) << i;
  EXPECT_EQ(g.monsterTable[10].x, 9);
  for (Cell c : {Cell{5, 0, 'P'}, Cell{2, 9, 'c'}, Cell{2, 3, 'p'}}) {
    EXPECT_EQ(GetCell(g, c.x, c.y), ' ');
    EXPECT_EQ(CellColour(c.x, c.y), TileColour(0));
  }
}

// Monster letters in the first columns, column by column: slot k sits in cell
// (k / 15, k % 15), orcs on even slots and trolls on odd ones.
void PlaceMonsterLetters(Game& g, int count) {
  for (int k = 0; k < count; ++k) SetCell(g, k / kMapHeight, k % kMapHeight, k % 2 ? 'c' : 'p');
}

TEST_F(MapBackgroundTest, TwentyMonstersFillTheTable) {
  PlaceMonsterLetters(g, kMonsterSlots);
  BuildMapBackground(g);
  for (int k = 0; k < kMonsterSlots; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    EXPECT_EQ(g.monsterTable[k].kind, k % 2 ? kTroll : kOrc);
    EXPECT_EQ(g.monsterTable[k].x, k / kMapHeight);
    EXPECT_EQ(g.monsterTable[k].y, k % kMapHeight);
  }
  EXPECT_TRUE(t.Exists("tempscrn.bsp"));
}

TEST_F(MapBackgroundTest, TwentyFirstMonsterIsSubscriptOutOfRange) {
  PlaceMonsterLetters(g, kMonsterSlots + 1);
  try {
    BuildMapBackground(g);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), "Subscript out of range");
    EXPECT_EQ(e.path(), "camp\\map1.dat");
  }
  // The twenty before it were placed; nothing was saved.
  EXPECT_EQ(g.monsterTable[19].kind, kTroll);
  EXPECT_EQ(g.monsterTable[19].x, 1);
  EXPECT_EQ(g.monsterTable[19].y, 4);
  EXPECT_FALSE(t.Exists("tempscrn.bsp"));
}

TEST_F(MapBackgroundTest, FinalDoorOnTheEdgeOpensTheCellsOutside) {
  struct DoorCase {
    const char* name;
    Cell door;
    std::vector<std::pair<int, int>> opened;
  };
  const DoorCase cases[] = {
      {"top-left corner", {0, 0, 'y'}, {{-1, 0}, {0, -1}}},
      {"bottom row", {15, 14, 'Y'}, {{15, 15}}},
      {"right column", {29, 7, 'y'}, {{30, 7}}},
      {"bottom-right corner", {29, 14, 'y'}, {{30, 14}, {29, 15}}},
      {"inside", {10, 10, 'y'}, {}},
  };
  for (const DoorCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int y = kGridMinY; y <= kGridMaxY; ++y) {
      for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        bool inside = x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight;
        SetCell(g, x, y, inside ? ' ' : '\0');
      }
    }
    SetCell(g, c.door.x, c.door.y, c.door.code);

    BuildMapBackground(g);

    EXPECT_EQ(GetCell(g, c.door.x, c.door.y), c.door.code);
    for (int y = kGridMinY; y <= kGridMaxY; ++y) {
      for (int x = kGridMinX; x <= kGridMaxX; ++x) {
        if (x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight) continue;
        bool opened = false;
        for (auto [ox, oy] : c.opened) opened = opened || (ox == x && oy == y);
        EXPECT_EQ(GetCell(g, x, y), opened ? ' ' : '\0') << "border cell " << x << "," << y;
      }
    }
  }
}

TEST_F(MapBackgroundTest, NightDarkensEveryTileThreeShades) {
  g.night = 1;
  SetCell(g, 1, 1, 'w');
  BuildMapBackground(g);
  EXPECT_EQ(CellColour(1, 1), TileColour(3) - 3);
  EXPECT_EQ(CellColour(0, 0), TileColour(0) - 3);
}

TEST_F(MapBackgroundTest, NightShadeStopsAtTheDarkestOfTheGroup) {
  g.night = 1;
  // Tile 3 of shade 1 in group 2.
  auto* tiles = reinterpret_cast<uint8_t*>(g.tileSheet.data());
  for (int p = 0; p < 64; ++p) tiles[2 * kTileWords * 3 + 4 + p] = 33;
  SetCell(g, 1, 1, 'w');
  BuildMapBackground(g);
  EXPECT_EQ(CellColour(1, 1), 32);
}

class MapPicture : public MapBackgroundTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MapPicture, ShowsUnderFloorCellsAndThroughTransparentTilePixels) {
  // A picture of three by two cells.
  t.Write("camp/scene.bmp", BmpFile(Picture(24, 16, kPictureColour)));
  g.mapPicture = GetParam();
  auto* tiles = reinterpret_cast<uint8_t*>(g.tileSheet.data());
  tiles[2 * kTileWords * 3 + 4] = 0;  // tile 3's top-left pixel is transparent
  SetCell(g, 1, 0, 'w');
  SetCell(g, 2, 1, 'F');
  SetCell(g, 0, 1, 'k');

  BuildMapBackground(g);

  EXPECT_EQ(CellColour(0, 0), kPictureColour);
  EXPECT_EQ(CellColour(0, 1), kPictureColour);  // a key is drawn by the frames, not here
  EXPECT_EQ(BufferPixel(g, 35 + 8, 39), kPictureColour);
  EXPECT_EQ(BufferPixel(g, 35 + 8 + 7, 39 + 7), TileColour(3));
  EXPECT_EQ(CellColour(2, 1), TileColour(23));
  // Beyond the picture no floor tile is drawn: the frame shows.
  EXPECT_EQ(CellColour(5, 5), kFrameColour);
}

INSTANTIATE_TEST_SUITE_P(Names, MapPicture, ::testing::Values("scene", "scene.bmp", "scene   "));

TEST(ObjectiveBanner, TextsOfTheObjectives) {
  struct Case {
    const char* objective;
    const char* banner;
  };
  for (Case c : {Case{"killer", "Kill 'em all!"}, Case{"leave_east", "Leave the map to the east!"},
                 Case{"leave_west", "Leave the map to the west!"},
                 Case{"leave_north", "Leave the map to the north!"},
                 Case{"leave_south", "Leave the map to the south!"},
                 Case{"final_door", "Pass the door!"}, Case{"item", "Seek for the magical item!"},
                 Case{"  killer", "Kill 'em all!"}, Case{"Killer", ""}, Case{"killer ", ""},
                 Case{"", ""}, Case{"treasure", ""}}) {
    EXPECT_EQ(ObjectiveBanner(c.objective), c.banner) << "objective '" << c.objective << "'";
  }
}

TEST_F(MapBackgroundTest, BannerIsCentredAtRow176) {
  struct Case {
    const char* objective;
    int firstX;  // left edge of the first cell
    int lastX;   // right edge of the last lit cell
  };
  // "Objective: " alone is 11 cells from x = 116, its last lit cell the colon;
  // with "leave_north" the line is 38 cells from x = 8.
  for (Case c : {Case{"treasure", 116, 195}, Case{"leave_north", 8, 311}}) {
    SCOPED_TRACE(c.objective);
    g.objective = c.objective;
    BuildMapBackground(g);
    EXPECT_EQ(BufferPixel(g, c.firstX - 1, 176), kFrameColour);
    EXPECT_EQ(BufferPixel(g, c.firstX, 176), 14);
    EXPECT_EQ(BufferPixel(g, c.firstX, 183), 14);
    EXPECT_EQ(BufferPixel(g, c.firstX, 184), kFrameColour);
    EXPECT_EQ(BufferPixel(g, c.firstX, 175), kFrameColour);
    EXPECT_EQ(BufferPixel(g, c.lastX, 183), 14);
    EXPECT_EQ(BufferPixel(g, c.lastX + 1, 176), kFrameColour);
  }
}

// A map's hint is kept as a banner line of its own, drawn on the bare frame, and the
// saved background still shows the objective; a map without a hint keeps none.
TEST_F(MapBackgroundTest, AHintIsKeptAsItsOwnBannerLine) {
  g.objective = "treasure";  // "Objective: " alone: 11 cells from x = 116
  g.hint = "Go!";            // 3 cells from x = 148
  BuildMapBackground(g);
  EXPECT_EQ(g.hintOnScreen, 1);
  EXPECT_EQ(BufferPixel(g, 116, 176), 14) << "the background keeps the objective";
  ASSERT_EQ(g.hintBanner[0], 2560);
  ASSERT_EQ(g.hintBanner[1], 8);
  const auto* line = reinterpret_cast<const uint8_t*>(g.hintBanner.data()) + 4;
  for (int y : {0, 7}) {
    EXPECT_EQ(line[320 * y + 116], kFrameColour) << "no objective under the hint";
    EXPECT_EQ(line[320 * y + 147], kFrameColour);
    EXPECT_EQ(line[320 * y + 148], 14);
    EXPECT_EQ(line[320 * y + 171], 14);
    EXPECT_EQ(line[320 * y + 172], kFrameColour);
  }

  g.hint.clear();
  g.hintBanner.fill(0);
  BuildMapBackground(g);
  EXPECT_EQ(g.hintOnScreen, 0);
  EXPECT_EQ(g.hintBanner[0], 0) << "nothing is drawn for a map without a hint";
}

}  // namespace
}  // namespace runeward
