/*
 * Checks what happens when a map is won or lost: the picture shown, the score, the next state of
 * the campaign and the wait for a key. The fixture sets up a campaign of two maps on disk, and
 * EndMap runs WinMap or LoseMap and reports whether the run ended inside it. The tests mark the
 * game beforehand with odd cells, sparks, stores and cloud places, then see which marks are left.
 * Campaign maps lead on to a next map or a replay; other modes just return. A held key is needed
 * to get past a wait.
 */
#include "flow/map_change.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "state/map_grid.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"
#include "world/sparks.h"

namespace runeward {
namespace {

using testing::BspFile;
using testing::Picture;
using testing::TestGame;

// The upper four bits are the colour group and the lower four the shade. The two pictures differ
// in group, 4 and 5, which a blend keeps, so dividing a screen pixel by 16 tells which one is
// shown.
constexpr uint8_t kWonColour = 0x47;
constexpr uint8_t kLostColour = 0x58;

// A map of 15 rows: the first as given, the others filler that becomes floor.
std::string MapFile(const std::string& firstRow) {
  // The first row may have 30 characters at most; a longer one would make the unsigned difference
  // wrap round and the string constructor throw.
  std::string text = firstRow + std::string(30 - firstRow.size(), 'x') + "\r\n";
  for (int y = 1; y < kMapHeight; ++y) text += std::string(30, 'x') + "\r\n";
  return text;
}

std::string ScreenPicture(uint8_t colour) { return BspFile(Picture(kScreenWidth, kScreenHeight, colour)); }

// Runs an end of a map; gives the reason when it ends the run (a wait for a key that
// the headless host will never deliver ends it as the end of the input).
std::optional<ExitReason> EndMap(Game& g, void (*end)(Game&)) {
  // Only ProgramExit is turned into a result; an exception of another type goes on and fails the
  // test.
  try {
    end(g);
  } catch (const ProgramExit& exit) {
    return exit.reason;
  }
  return std::nullopt;
}

// The game stands at map 1 of 2, but no map has been loaded: the constructor fills in the names by
// hand and leaves the grid as it is. A test that finds map contents afterwards knows that the call
// under test read them.
struct MapChangeTest : ::testing::Test {
  TestGame t;
  Game& g = t.game;

  MapChangeTest() {
    BuildRowOffsets(g, 320);
    t.Write("camp/local.dat",
            "[MAP1]\r\nfilename, m1\r\ntileset, tiles\r\nobjective, killer\r\n"
            "screen-won, won\r\nscreen-lost, lost\r\n[/MAP1]\r\n"
            "[MAP2]\r\nfilename, m2\r\ntileset, tiles\r\nobjective, item\r\n"
            "screen-won, won\r\nscreen-lost, lost\r\ncloudy, 1\r\n[/MAP2]\r\nend\r\n");
    // m1: the hero at (0, 0), a key at (1, 0), an orc at (2, 0).
    t.Write("camp/m1.dat", MapFile("*kp"));
    // m2: the hero at (5, 0), a troll at (9, 0), the magical item at (12, 0).
    t.Write("camp/m2.dat", MapFile("xxxxx*xxxcxxi"));
    t.Write("camp/tiles.bsp", ScreenPicture(0x21));
    t.Write("camp/gui.bsp", ScreenPicture(0x90));
    t.Write("camp/won.bsp", ScreenPicture(kWonColour));
    t.Write("camp/lost.bsp", ScreenPicture(kLostColour));

    g.playMode = 0;
    g.campaignDir = "camp";
    g.mapNumber = 1;
    g.mapFileName = "m1";
    g.tilesetName = "tiles";
    g.screenWon = "won";
    g.screenLost = "lost";
    // Four different numbers, with the first cloud outside the area where it is placed anew, so a
    // cloud that moved cannot be mistaken for one that stayed.
    g.cloud1X = 40;
    g.cloud1Y = 41;
    g.cloud2X = 42;
    g.cloud2Y = 43;
  }

  // Has to come before the end of the map is run: a wait then finds the key already down. Without
  // it the wait ends the run with kScriptEnd.
  void HoldAKey() { g.keyState[scan::kRight] = 1; }
  void MakeSparks() {
    for (int i = 0; i < 7; ++i) EmitEffect(g, 100, 100, 30);
  }
  void SetStores(int keys, int arrows, int magic) {
    g.keys = static_cast<int16_t>(keys);
    g.arrows = static_cast<int16_t>(arrows);
    g.magic = static_cast<int16_t>(magic);
  }
  void ExpectStoresEmpty() const {
    EXPECT_EQ(g.keys, 0);
    EXPECT_EQ(g.arrows, 0);
    EXPECT_EQ(g.magic, 0);
  }
};

TEST_F(MapChangeTest, RevealBlendsEverySquareOfThePictureOnce) {
  t.host.screen.fill(0x1C);
  RevealPicture(g, "won");
  // 0x47 over 0x1C: group 4, shade 7 div 2 + 12 div 2 = 9. A square drawn twice would
  // show shade 7 div 2 + 9 div 2 = 7 instead.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // ASSERT stops at the first wrong pixel instead of reporting the whole screen.
      ASSERT_EQ(t.host.screen[kScreenWidth * y + x], 0x49) << x << ", " << y;
    }
  }
  // The buffer has the picture's own colour 0x47, while the screen shows the blend 0x49.
  EXPECT_EQ(testing::BufferPixel(g, 319, 199), kWonColour) << "the buffer holds the picture";
}

TEST_F(MapChangeTest, RevealOfAMissingPictureIsAFileError) {
  try {
    RevealPicture(g, "nothing");
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), "File not found");
  }
}

// Map 2 is the last, so the number goes to 3, no section is found and the campaign is over. The
// bonus is 100: 250 becomes 350, and the starting score of 10 is replaced by the same sum. No key
// is held, so a wait would show as a reason to exit.
TEST_F(MapChangeTest, WinningTheLastMapAddsTheBonusAndEndsWithoutWaiting) {
  g.mapNumber = 2;
  g.score = 250;
  g.mapStartScore = 10;
  SetStores(1, 2, 3);
  // A mark in the grid, which reading another map would overwrite.
  SetCell(g, 4, 4, 'k');
  MakeSparks();
  EXPECT_EQ(EndMap(g, WinMap), std::nullopt) << "no wait for a key";
  EXPECT_EQ(g.score, 350);
  EXPECT_EQ(g.mapStartScore, 350) << "the score the high-score table takes";
  EXPECT_EQ(g.mapNumber, 3);
  EXPECT_EQ(g.campaignOver, 1);
  EXPECT_EQ(g.mapLoopDone, 1);
  ExpectStoresEmpty();
  EXPECT_EQ(GetCell(g, 4, 4), 'k') << "no map is loaded";
  EXPECT_EQ(g.cloud1X, 40);
  EXPECT_EQ(t.host.screen[kScreenWidth * 100 + 160] / 16, kWonColour / 16) << "won picture shown";
}

// The bonus takes 40 to 140, which is also the starting score of map 2. The expected places come
// from m2's first row: the hero in column 5, the troll in column 9, the item in column 12.
TEST_F(MapChangeTest, WinningLoadsTheNextMapAndPlacesTheFirstCloudAnew) {
  g.score = 40;
  SetStores(1, 2, 3);
  MakeSparks();
  HoldAKey();
  EXPECT_EQ(EndMap(g, WinMap), std::nullopt);
  EXPECT_EQ(g.score, 140);
  EXPECT_EQ(g.mapStartScore, 140);
  EXPECT_EQ(g.mapNumber, 2);
  EXPECT_EQ(g.campaignOver, 0);
  EXPECT_EQ(g.mapLoopDone, 0);
  ExpectStoresEmpty();
  EXPECT_EQ(g.mapFileName, "m2");
  EXPECT_EQ(g.objective, "item");
  EXPECT_EQ(g.cloudy, 1);
  EXPECT_EQ(GetCell(g, 12, 0), 'i');
  EXPECT_EQ(g.heroX, 5);
  EXPECT_EQ(g.heroY, 0);
  EXPECT_EQ(g.monsterTable[0].kind, kTroll);
  EXPECT_EQ(g.monsterTable[0].x, 9);
  EXPECT_EQ(LiveEffects(g), 0) << "no spark survives into the next map";
  // Just the range of the new place is fixed: x from 110 to 209 and y from 70 to 129. The
  // fixture's 40 and 41 lie outside it, so a cloud that did not move fails.
  EXPECT_GE(g.cloud1X, 110);
  EXPECT_LT(g.cloud1X, 210);
  EXPECT_GE(g.cloud1Y, 70);
  EXPECT_LT(g.cloud1Y, 130);
  EXPECT_EQ(g.cloud2X, 42) << "the second cloud keeps its place";
  EXPECT_EQ(g.cloud2Y, 43);
  EXPECT_TRUE(t.Exists("tempscrn.bsp"));
}

// With no key held the run stops inside the wait, which freezes the game at that moment. What has
// changed was done before the wait, and what has not belongs after it.
TEST_F(MapChangeTest, WinningWaitsForAKeyOnceTheNextMapIsReady) {
  MakeSparks();
  EXPECT_EQ(EndMap(g, WinMap), ExitReason::kScriptEnd) << "the run ends in the wait";
  EXPECT_EQ(g.mapNumber, 2);
  EXPECT_EQ(g.heroX, 5) << "the next map is set up before the wait";
  EXPECT_EQ(LiveEffects(g), 0);
  EXPECT_EQ(g.cloud1X, 40) << "the cloud moves after the wait";
  EXPECT_EQ(t.host.screen[kScreenWidth * 100 + 160] / 16, kWonColour / 16)
      << "the won picture stays on the screen";
}

// The score falls from 500 back to the 200 the map began with, and the number stays 1. The state
// is spoiled first, with key and orc gone and the hero moved, so the checks pass only if m1.dat is
// read again and the monsters and hero are set up from it. Unlike a win, this leaves the first
// cloud where it was.
TEST_F(MapChangeTest, LosingACampaignMapPlaysItAgainFromItsStartingScore) {
  g.score = 500;
  g.mapStartScore = 200;
  SetStores(2, 3, 1);
  SetCell(g, 1, 0, ' ');  // the key was taken
  g.monsterTable[0] = Monster{};
  g.heroX = 20;
  g.heroY = 9;
  MakeSparks();
  HoldAKey();
  EXPECT_EQ(EndMap(g, LoseMap), std::nullopt);
  EXPECT_EQ(g.score, 200);
  EXPECT_EQ(g.mapStartScore, 200);
  EXPECT_EQ(g.mapNumber, 1);
  EXPECT_EQ(g.mapLoopDone, 0);
  ExpectStoresEmpty();
  EXPECT_EQ(GetCell(g, 1, 0), 'k') << "the map is read afresh";
  EXPECT_EQ(g.monsterTable[0].kind, kOrc);
  EXPECT_EQ(g.monsterTable[0].x, 2);
  EXPECT_EQ(g.heroX, 0);
  EXPECT_EQ(g.heroY, 0);
  EXPECT_EQ(LiveEffects(g), 0);
  EXPECT_EQ(g.cloud1X, 40);
}

TEST_F(MapChangeTest, LosingWaitsForAKey) {
  EXPECT_EQ(EndMap(g, LoseMap), ExitReason::kScriptEnd);
  EXPECT_EQ(t.host.screen[kScreenWidth * 100 + 160] / 16, kLostColour / 16);
}

// Runs after the campaign fixture's constructor and replaces its mode, folder and end pictures.
// The mark 'j' at (3, 3) shows later whether a map was read over it.
struct CustomMapTest : MapChangeTest {
  CustomMapTest() {
    g.playMode = 1;
    g.campaignDir = "custom";
    g.screenWon = "winner1";
    g.screenLost = "loser1";
    t.Write("custom/winner1.bsp", ScreenPicture(kWonColour));
    t.Write("custom/loser1.bsp", ScreenPicture(kLostColour));
    g.score = 340;
    g.mapStartScore = 0;
    SetStores(1, 1, 1);
    SetCell(g, 3, 3, 'j');
  }
};

// No key is held, so a result without a reason to exit proves that there is no wait. The map
// number stays at 1, since there is no next map to go to.
TEST_F(CustomMapTest, AWonCustomMapReturnsWithItsScore) {
  EXPECT_EQ(EndMap(g, WinMap), std::nullopt) << "no wait";
  EXPECT_EQ(g.mapLoopDone, 1);
  EXPECT_EQ(g.score, 340) << "no bonus";
  EXPECT_EQ(g.mapNumber, 1);
  EXPECT_EQ(GetCell(g, 3, 3), 'j');
  EXPECT_EQ(t.host.screen[kScreenWidth * 100 + 160] / 16, kWonColour / 16);
}

TEST_F(CustomMapTest, ALostMapOutsideACampaignReturnsWithNoScore) {
  for (int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // Mode and scores are set again on each pass, because the first one leaves the scores at 0 and
    // the loop flag at 1, and the second would then prove nothing.
    g.playMode = mode;
    g.score = 340;
    g.mapStartScore = 120;
    g.mapLoopDone = 0;
    EXPECT_EQ(EndMap(g, LoseMap), std::nullopt) << "no wait";
    EXPECT_EQ(g.mapLoopDone, 1);
    EXPECT_EQ(g.score, 0);
    EXPECT_EQ(g.mapStartScore, 0);
    EXPECT_EQ(GetCell(g, 3, 3), 'j') << "nothing is reloaded";
    EXPECT_EQ(t.host.screen[kScreenWidth * 100 + 160] / 16, kLostColour / 16);
  }
}

}  // namespace
}  // namespace runeward
