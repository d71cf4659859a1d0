// The map file as the editor reads and writes it, and the campaign script it adds a map
// to, checked against the game's own readers.

#include "editor/map_file.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/campaign_script.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward::editor {
namespace {

using testing::TestGame;

TEST(MapPlace, TakesDosAndSlashPaths) {
  for (const char* path : {"tutorial/keys.dat", "tutorial\\keys.dat"}) {
    const MapPlace place = PlaceOfMap(path);
    EXPECT_EQ(place.dosPath, "tutorial\\keys.dat");
    EXPECT_EQ(place.directory, "tutorial");
    EXPECT_EQ(place.name, "keys");
  }
  EXPECT_EQ(PlaceOfMap("top.dat").directory, "");
}

TEST(MapFile, SavesFifteenRowsOfThirtyWithDosLineEnds) {
  TestGame t;
  t.Write("camp/keep.txt", "");
  Grid grid = EmptyGrid();
  grid[3][4] = 'k';
  SaveMapGrid(t.game.files, "camp\\new.dat", grid);
  std::string expected;
  for (const std::string& row : grid) expected += row + "\r\n";
  EXPECT_EQ(t.Read("camp/new.dat"), expected);
  EXPECT_EQ(expected.size(), 15u * 32u);

  // The game loads it back cell for cell.
  t.game.campaignDir = "camp";
  t.game.mapFileName = "new";
  LoadMap(t.game);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) ASSERT_EQ(GetCell(t.game, x, y), grid[y][x]) << x << "," << y;
  }
}

TEST(MapFile, SavingIntoAMissingFolderIsAFileErrorAndWritesNothing) {
  TestGame t;
  EXPECT_THROW(SaveMapGrid(t.game.files, "nowhere\\new.dat", EmptyGrid()), FileError);
  EXPECT_FALSE(t.Exists("nowhere"));
}

TEST(MapFile, ReadsAsTheGameReads) {
  TestGame t;
  std::string text = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww\r\n"
                     "   w*  k\r\n"  // leading blanks are dropped, the row is padded
                     "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww\r\n";  // cut at 30
  t.Write("camp/old.dat", text);
  std::string note;
  const Grid grid = ReadMapGrid(t.game.files, "camp\\old.dat", note);
  EXPECT_EQ(grid[1], "w*  k" + std::string(25, ' '));
  EXPECT_EQ(grid[2], std::string(30, 'w'));
  // The rows the file lacks would start with floor; they take a wall in column 0.
  EXPECT_EQ(grid[3], "w" + std::string(29, ' '));
  EXPECT_FALSE(note.empty());
}

TEST(MapFile, AMissingFileIsANewMap) {
  TestGame t;
  std::string note;
  EXPECT_EQ(ReadMapGrid(t.game.files, "camp\\none.dat", note), EmptyGrid());
  EXPECT_EQ(note, "A new map");
}

// The game's reading of section n of camp\local.dat.
void LoadSection(TestGame& t, int n) {
  t.game.campaignDir = "camp";
  t.game.mapNumber = static_cast<int16_t>(n);
  t.game.campaignOver = 0;
  LoadMapSettings(t.game);
}

TEST(CampaignScript, TheMapBecomesTheNextSectionTheGameReads) {
  TestGame t;
  const std::string before =
      "[MAP1]\r\nfilename, first\r\ntileset, dungeon\r\nobjective, killer\r\n"
      "screen-won, won\r\nscreen-lost, lost\r\n[/MAP1]";  // no line end after the last line
  t.Write("camp/local.dat", before);
  GameState look;
  look.tilesetName = "forest  ";
  look.objective = "leave_east";
  look.screenWon = "won";
  look.screenLost = "lost";
  look.night = 1;
  look.rainy = 1;
  look.trollGhost = 2;
  look.orcLightenUp = 3;
  EXPECT_EQ(AddToCampaignScript(t.game.files, PlaceOfMap("camp/second.dat"), look), 2);
  EXPECT_EQ(t.Read("camp/local.dat").substr(0, before.size() + 2), before + "\r\n");

  LoadSection(t, 2);
  EXPECT_EQ(t.game.campaignOver, 0);
  EXPECT_EQ(t.game.mapFileName, "second");
  EXPECT_EQ(t.game.tilesetName, "forest");
  EXPECT_EQ(t.game.objective, "leave_east");
  EXPECT_EQ(t.game.night, 1);
  EXPECT_EQ(t.game.rainy, 1);
  EXPECT_EQ(t.game.cloudy, 0);
  EXPECT_EQ(t.game.trollGhost, 2);
  EXPECT_EQ(t.game.orcGhost, 0);
  EXPECT_EQ(t.game.orcLightenUp, 3);
  // The first section is as it was, and there is no third.
  LoadSection(t, 1);
  EXPECT_EQ(t.game.mapFileName, "first");
  LoadSection(t, 3);
  EXPECT_EQ(t.game.campaignOver, 1);

  // Once more: the third.
  EXPECT_EQ(AddToCampaignScript(t.game.files, PlaceOfMap("camp/third.dat"), look), 3);
  LoadSection(t, 3);
  EXPECT_EQ(t.game.mapFileName, "third");

  // A map the script plays already is not added twice.
  const std::string script = t.Read("camp/local.dat");
  EXPECT_EQ(AddToCampaignScript(t.game.files, PlaceOfMap("camp/SECOND.dat"), look), -2);
  EXPECT_EQ(t.Read("camp/local.dat"), script);
}

TEST(CampaignScript, AFolderWithoutAScriptGetsOne) {
  TestGame t;
  t.Write("camp/keep.txt", "");
  GameState look;
  look.tilesetName = "dungeon";
  look.objective = "item";
  look.screenWon = "won";
  look.screenLost = "lost";
  EXPECT_EQ(AddToCampaignScript(t.game.files, PlaceOfMap("camp/first.dat"), look), 1);
  LoadSection(t, 1);
  EXPECT_EQ(t.game.mapFileName, "first");
  EXPECT_EQ(t.game.screenWon, "won");
  EXPECT_EQ(t.game.objective, "item");
}

}  // namespace
}  // namespace runeward::editor
