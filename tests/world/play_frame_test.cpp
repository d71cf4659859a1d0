/*
 * Checks what DrawPlayFrame leaves on the screen and how PaceFrame times the frames. The drawing
 * tests set game fields, draw, and read pixels back; fixture tile k is a solid square of colour
 * 100 + k, so a pixel tells which tile was drawn. Map cell (x, y) starts at pixel (35 + 8x, 39 +
 * 8y), and a colour is 16 times its group plus a shade from 0 to 15. Barrier phase and sparks
 * carry over from frame to frame, so the number of draws in a test matters. The pacing tests use a
 * host that records the delays.
 */
#include "world/play_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "state/map_grid.h"
#include "hosts/headless/headless_host.h"
#include "world/play_screen_fixture.h"

namespace runeward {
namespace {

using testing::kBackground;
using testing::PlayScreenTest;
using testing::TileColour;

// --- Walk frames -------------------------------------------------------------------

TEST(WalkFrameTest, FollowsTheOffsetOfAWalkingFigure) {
  // Each frame lasts two pixels and the cycle swings 0, 1, 2, 1: offset 5 gives frame 2, offset 6
  // is back at 1.
  const int expected[8] = {0, 0, 1, 1, 2, 2, 1, 1};
  for (int offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(WalkFrame(offset, 0, 1), expected[offset]) << "sideways";
    EXPECT_EQ(WalkFrame(0, offset, 1), expected[offset]) << "up or down";
  }
  EXPECT_EQ(WalkFrame(2, 6, 1), 1) << "the horizontal offset wins when it is not 0";
}

TEST(WalkFrameTest, AStandingFigureShowsFrameOne) {
  for (int offset : {0, 1, 4, 7}) {
    EXPECT_EQ(WalkFrame(offset, 0, 0), 1);
    EXPECT_EQ(WalkFrame(0, offset, 0), 1);
  }
}

// --- Figures -----------------------------------------------------------------------

using PlayFrameTest = PlayScreenTest;

TEST_F(PlayFrameTest, MonsterSteppingRightShowsTheWalkFramesAtItsOffset) {
  Monster& orc = g.monsterTable[3];
  orc.kind = kOrc;
  orc.x = 10;
  orc.y = 5;
  orc.facing = kFacingRight;
  orc.walking = 1;
  const int frames[8] = {0, 0, 1, 1, 2, 2, 1, 1};
  for (int offset = 0; offset < 8; ++offset) {
    SCOPED_TRACE(offset);
    orc.offsetX = static_cast<int16_t>(offset);
    DrawPlayFrame(g);
    const int left = 35 + 80 + offset;
    // A figure has three frames for each of four facings. The orc's tiles start at 35 + 12 and
    // facing right is 9 further on, so offset 4 shows tile 35 + 12 + 9 + 2 = 58, colour 158.
    EXPECT_EQ(Shown(left, 39 + 40), TileColour(35 + 12 + 9 + frames[offset]));
    EXPECT_EQ(Shown(left + 7, 39 + 47), TileColour(35 + 12 + 9 + frames[offset]));
    // From offset 1 on, this column was the figure's left edge one frame earlier, so the old
    // figure must be gone.
    EXPECT_EQ(Shown(left - 1, 39 + 40), kBackground);
  }
}

TEST_F(PlayFrameTest, HeroShowsHisFacingAndWalkFrame) {
  g.heroX = 4;
  g.heroY = 6;
  g.heroFacing = kFacingUp;
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(4, 6), TileColour(35 + 6 + 1)) << "standing: frame 1";

  g.heroWalking = 1;
  g.heroOffsetY = 5;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(35 + 32, 39 + 48 + 5), TileColour(35 + 6 + 2));
  EXPECT_EQ(Shown(35 + 32, 39 + 48 + 4), kBackground);
}

// Ghost 0 draws the kind plainly, 1 blends it with what lies beneath, and the other values tried
// here (2, 5 and -1) hide it.
struct LookCase {
  int16_t kind;
  int16_t ghost;
  int16_t lighten;
  int16_t night;
  int expected;  // colour in the middle of the monster's cell, -1: not drawn
};

// gtest finds PrintTo through the namespace of its argument, so it must stay beside the type;
// without it a failing case prints as raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << "kind " << c.kind << " ghost " << c.ghost << " lighten " << c.lighten << " night " << c.night;
}

class MonsterLookTest : public PlayScreenTest, public ::testing::WithParamInterface<LookCase> {};

// A standing orc facing down is tile 48 (colour 148: group 9, shade 4); a troll is tile
// 60 (colour 160: group 10, shade 0).
TEST_P(MonsterLookTest, GhostLightenAndNightSettingsOfTheKind) {
  const LookCase c = GetParam();
  Monster& m = g.monsterTable[0];
  m.kind = c.kind;
  m.x = 12;
  m.y = 7;
  // The other kind is drawn plainly whatever happens to this one.
  Monster& other = g.monsterTable[1];
  other.kind = c.kind == kOrc ? kTroll : kOrc;
  other.x = 20;
  other.y = 7;
  (c.kind == kOrc ? g.orcGhost : g.trollGhost) = c.ghost;
  (c.kind == kOrc ? g.orcLightenUp : g.trollLightenUp) = c.lighten;
  g.night = c.night;
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(12, 7), c.expected == -1 ? kBackground : c.expected);
  const int otherTile = other.kind == kOrc ? 48 : 60;
  const int otherColour = TileColour(otherTile);
  // The other kind only gets the night's darkening.
  const int otherShade = otherColour % 16 - 2 * c.night;
  // The shade stops at 0 and the group stays. A troll at night keeps 160; without the limit it
  // would become 158, a colour of group 9.
  EXPECT_EQ(CellShown(20, 7), otherColour - otherColour % 16 + std::max(otherShade, 0));
}

// Lighten 3 makes 148 into 151, and night then takes off 2, giving 149. Lighten 20 stops at shade
// 15, colour 159. The troll with ghost 1 and lighten 2 shows that lightening follows the blend:
// 160 + 0 + 2 + 2 = 164, whereas lightening first would give 160 + 2 div 2 + 5 div 2 = 163.
INSTANTIATE_TEST_SUITE_P(
    Looks, MonsterLookTest,
    ::testing::Values(LookCase{kOrc, 0, 0, 0, 148}, LookCase{kOrc, 2, 0, 0, -1},
                      LookCase{kOrc, 5, 0, 0, -1}, LookCase{kOrc, -1, 0, 0, -1},
                      LookCase{kOrc, 0, 3, 0, 151}, LookCase{kOrc, 0, 3, 1, 149},
                      LookCase{kOrc, 0, 0, 1, 146}, LookCase{kOrc, 0, 20, 0, 159},
                      // blended over shade 5: 160 + 0 div 2 + 5 div 2
                      LookCase{kTroll, 1, 0, 0, 162}, LookCase{kTroll, 1, 2, 0, 164},
                      LookCase{kTroll, 0, 0, 0, 160}, LookCase{kTroll, 2, 0, 0, -1},
                      LookCase{kTroll, 0, -1, 0, 160}));

TEST_F(PlayFrameTest, NightDarkensTilesByThreeAndTheHeroByTwo) {
  g.night = 1;
  g.heroX = 3;
  g.heroY = 3;
  SetCell(g, 8, 8, 'i');
  SetCell(g, 9, 8, 'k');
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(8, 8), TileColour(22) - 3) << "122: shade 10 becomes 7";
  EXPECT_EQ(CellShown(9, 8), TileColour(12)) << "112: shade 0 cannot get darker";
  EXPECT_EQ(CellShown(3, 3), TileColour(36) - 2) << "136: shade 8 becomes 6";
}

TEST_F(PlayFrameTest, FlyingArrowFollowsTheHerosFacing) {
  g.arrowPixelX = 150;
  g.arrowPixelY = 90;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(153, 93), kBackground) << "no arrow while none flies";
  g.arrowFlying = 1;
  // The arrow is drawn by the hero's current facing, so turning him changes the tile of an arrow
  // already in flight.
  for (int16_t facing = 0; facing < 4; ++facing) {
    g.heroFacing = facing;
    DrawPlayFrame(g);
    EXPECT_EQ(Shown(150, 90), TileColour(71 + facing));
    EXPECT_EQ(Shown(157, 97), TileColour(71 + facing));
    EXPECT_EQ(Shown(149, 90), kBackground);
  }
}

// --- Cells that change ---------------------------------------------------------------

TEST_F(PlayFrameTest, PickUpsAndBlocksShowTheirTiles) {
  // Each letter comes with its expected tile, or -1 if it draws nothing. A wall is one of the
  // latter, so its cell shows just the saved background.
  const std::vector<std::pair<char, int>> cases = {
      {'b', 2},  {'a', 10}, {'m', 11}, {'k', 12}, {'j', 13}, {'$', 14},
      {'i', 22}, {'K', 12}, {'A', 10}, {'w', -1}, {' ', -1}, {'%', -1}};
  for (size_t i = 0; i < cases.size(); ++i) SetCell(g, static_cast<int>(i), 2, cases[i].first);
  DrawPlayFrame(g);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(1, cases[i].first));
    const int tile = cases[i].second;
    EXPECT_EQ(CellShown(static_cast<int>(i), 2), tile == -1 ? kBackground : TileColour(tile));
  }
}

struct DoorCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  char left, door, right, above;
  int tile;
};

void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

class DoorTest : public PlayScreenTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(DoorTest, OpenWhenGroundLiesBesideIt) {
  const DoorCase c = GetParam();
  SetCell(g, 9, 5, c.left);
  SetCell(g, 10, 5, c.door);
  SetCell(g, 11, 5, c.right);
  SetCell(g, 10, 4, c.above);
  // Blank in every case, yet doors between walls stay closed: ground above or below does not open
  // a door.
  SetCell(g, 10, 6, ' ');
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(10, 5), TileColour(c.tile));
}

// The open door is the tile after the closed one: 6 and 7 for d, 8 and 9 for y. Pick-ups are not
// ground, so k and b on either side leave the door at 6.
INSTANTIATE_TEST_SUITE_P(
    Doors, DoorTest,
    ::testing::Values(DoorCase{"WallsBesideBlankAbove", 'w', 'd', 'w', ' ', 6},
                      DoorCase{"WallLeftBlankRight", 'w', 'd', ' ', 'w', 7},
                      DoorCase{"BlankLeftWallRight", ' ', 'd', 'w', 'w', 7},
                      DoorCase{"CapitalDoor", 'w', 'D', ' ', 'w', 7},
                      DoorCase{"CapitalDoorBetweenWalls", 'W', 'D', 'W', ' ', 6},
                      DoorCase{"DoorBesideAKey", 'k', 'd', 'b', ' ', 6},
                      DoorCase{"FinalDoorBetweenWalls", 'w', 'y', 'w', ' ', 8},
                      DoorCase{"FinalDoorBesideGround", 'w', 'Y', ' ', 'w', 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayFrameTest, DoorsOnTheEdgeLookAtTheBorder) {
  SetCell(g, 0, 3, 'y');
  SetCell(g, 1, 3, 'w');
  SetCell(g, 29, 8, 'd');
  SetCell(g, 28, 8, 'w');
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(0, 3), TileColour(8)) << "the border holds no blank yet";
  EXPECT_EQ(CellShown(29, 8), TileColour(6));
  // The map's columns run from 0 to 29; -1 and 30 are border cells, which SetCell can write too.
  SetCell(g, -1, 3, ' ');
  SetCell(g, 30, 8, ' ');
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(0, 3), TileColour(9));
  EXPECT_EQ(CellShown(29, 8), TileColour(7));
}

TEST_F(PlayFrameTest, OneBarrierCyclesFromTheFirstFrameOn) {
  SetCell(g, 7, 9, '!');
  const int tiles[] = {19, 20, 21, 18, 19, 20};
  for (int tile : tiles) {
    DrawPlayFrame(g);
    EXPECT_EQ(CellShown(7, 9), TileColour(tile));
  }
}

TEST_F(PlayFrameTest, EachBarrierShowsThePhaseAfterThePreviousOne) {
  // Scanned column by column: (3, 12) comes before (4, 1).
  SetCell(g, 4, 1, '!');
  // Written in the opposite order to the scan, so the phases cannot follow the writes. Two
  // barriers use up two phases a frame: 19 and 20, then 21 and 18.
  SetCell(g, 3, 12, '!');
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(3, 12), TileColour(19));
  EXPECT_EQ(CellShown(4, 1), TileColour(20));
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(3, 12), TileColour(21));
  EXPECT_EQ(CellShown(4, 1), TileColour(18));
}

TEST_F(PlayFrameTest, FramesStartFromTheSavedBackground) {
  SetCell(g, 6, 6, 'k');
  DrawPlayFrame(g);
  ASSERT_EQ(CellShown(6, 6), TileColour(12));
  SetCell(g, 6, 6, ' ');  // picked up
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(6, 6), kBackground) << "nothing of the last frame is left over";

  // A background saved between frames must show in the next one, right to the far corner outside
  // the map.
  SaveBackground(77);
  DrawPlayFrame(g);
  EXPECT_EQ(CellShown(6, 6), 77);
  EXPECT_EQ(Shown(319, 199), 77);
}

TEST_F(PlayFrameTest, FiguresAreDrawnOverCellsAndSparksOverFigures) {
  SetCell(g, 10, 5, 'i');
  g.heroX = 10;
  g.heroY = 5;
  // With zero speed the spark stays at (117.5, 81.5) in this frame, because gravity changes the
  // speed only after the move. It is drawn at the rounded-down pixel (117, 81).
  g.effectList[0] = Effect{35 + 80 + 2.5f, 39 + 40 + 2.5f, 5, 0, 0, 201};
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(35 + 80 + 2, 39 + 40 + 2), 201);
  EXPECT_EQ(Shown(35 + 80 + 5, 39 + 40 + 5), TileColour(36));
}

// --- Burst and fast-mode icon -------------------------------------------------------

TEST_F(PlayFrameTest, BurstIsScaledBlendedAndCentred) {
  // An image starts with its width in bits and its height, so 32 pixels of 8 bits give 256; the
  // pixels follow these two elements.
  g.burstImage[0] = 256;
  g.burstImage[1] = 32;
  auto* pixels = reinterpret_cast<uint8_t*>(g.burstImage.data() + 2);
  for (int i = 0; i < 32 * 32; ++i) pixels[i] = 0x47;
  g.burstX = 100;
  g.burstY = 80;
  g.burstSize = 16;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(100, 80), kBackground) << "no burst while it is off";
  g.burstOn = 1;
  DrawPlayFrame(g);
  // 0x47 over shade 5: group 4, shade 7 div 2 + 5 div 2 = 5.
  EXPECT_EQ(Shown(92, 72), 0x45);
  EXPECT_EQ(Shown(107, 87), 0x45);
  EXPECT_EQ(Shown(91, 72), kBackground);
  EXPECT_EQ(Shown(108, 87), kBackground);
  EXPECT_EQ(Shown(92, 71), kBackground);
  EXPECT_EQ(Shown(92, 88), kBackground);
  g.night = 1;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(100, 80), 0x48) << "brighter at night";
}

TEST_F(PlayFrameTest, FastModeIconIsDrawnOpaque) {
  g.fastModeImage[0] = 128;
  g.fastModeImage[1] = 16;
  auto* pixels = reinterpret_cast<uint8_t*>(g.fastModeImage.data() + 2);
  for (int i = 0; i < 16 * 16; ++i) pixels[i] = 0;
  // The last of 16 by 16 pixels, index 255, lands at (279 + 15, 140 + 15) = (294, 155).
  pixels[16 * 15 + 15] = 200;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(279, 140), kBackground);
  g.fastMode = -1;
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(279, 140), 0) << "colour 0 is drawn too";
  EXPECT_EQ(Shown(294, 155), 200);
  EXPECT_EQ(Shown(295, 156), kBackground);
}

// --- Status counters ------------------------------------------------------------------

struct StatusCase {
  int16_t score;
  const char* lastDigits;  // the three cells at (5, 106)
  const char* thousands;   // the cells at (22, 115)
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << "score " << c.score; }

class StatusTest : public PlayScreenTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, ScoreIsSplitIntoLastDigitsAndThousands) {
  const StatusCase c = GetParam();
  g.score = c.score;
  DrawPlayFrame(g);
  EXPECT_EQ(ReadText(5, 106, 3), c.lastDigits);
  EXPECT_EQ(ReadText(22, 115, 3), c.thousands);
}

// The first text holds the last three characters of the right-aligned number: 7 gives two blanks
// and a 7, 1000 gives 000, and -1234 loses its sign. The second is the score divided by 1000,
// rounded towards zero and left-aligned: -1234 gives -1, -5 gives 0.
INSTANTIATE_TEST_SUITE_P(Scores, StatusTest,
                         ::testing::Values(StatusCase{12345, "345", "12 "},
                                           StatusCase{7, "  7", "0  "},
                                           StatusCase{0, "  0", "0  "},
                                           StatusCase{1000, "000", "1  "},
                                           StatusCase{999, "999", "0  "},
                                           StatusCase{-5, " -5", "0  "},
                                           StatusCase{-1234, "234", "-1 "}));

TEST_F(PlayFrameTest, StoresAreWrittenAtTheirPlaces) {
  g.arrows = 3;
  g.magic = 12;
  g.keys = 0;
  DrawPlayFrame(g);
  EXPECT_EQ(ReadText(22, 40, 3), "3  ");
  EXPECT_EQ(ReadText(22, 73, 3), "12 ");
  EXPECT_EQ(ReadText(22, 139, 3), "0  ");
  EXPECT_EQ(Shown(22, 40), 14);
}

// --- Pacing ------------------------------------------------------------------------

class DelayCountingHost : public HeadlessHost {
 public:
  void Delay(int64_t units) override {
    delays.push_back(units);
    HeadlessHost::Delay(units);
  }
  std::vector<int64_t> delays;
};

struct PaceCase {
  const char* name;
  const char* lastClock;  // the host's clock reads "12:00:00"
  int16_t framesBefore;
  int32_t delayBefore;
  int16_t divisor;
  int16_t framesAfter;
  int32_t delayAfter;
  int16_t lastSecond;
  int64_t waited;
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class PaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(PaceTest, AdjustsTheDelayWhenTheSecondChanges) {
  const PaceCase c = GetParam();
  DelayCountingHost host;
  Game g(host, testing::MakeTempDataDir());
  g.targetFrameRate = 36;
  g.lastClockText = c.lastClock;
  g.framesThisSecond = c.framesBefore;
  // A marker: 99 survives while the second is unchanged and gives way to the finished count when
  // it changes.
  g.framesLastSecond = 99;
  g.frameDelay = c.delayBefore;
  g.delayDivisor = c.divisor;
  PaceFrame(g);
  EXPECT_EQ(g.framesThisSecond, c.framesAfter);
  EXPECT_EQ(g.frameDelay, c.delayAfter);
  EXPECT_EQ(g.framesLastSecond, c.lastSecond);
  EXPECT_EQ(g.lastClockText, "12:00:00");
  ASSERT_EQ(host.delays.size(), 1u);
  EXPECT_EQ(host.delays[0], c.waited);
  std::filesystem::remove_all(g.files.dataDir());
}

// In a new second the delay grows by 8 times the frames above the target of 36, and not below 0:
// 40 frames give 100 + 4 * 8 = 132, while 10 frames give 50 - 208, held at 0. The count then
// restarts at 1 for the current frame. The wait is the updated delay divided by the divisor, plus
// 1: 720 / 36 + 1 = 21.
INSTANTIATE_TEST_SUITE_P(
    Pacing, PaceTest,
    ::testing::Values(
        PaceCase{"FortyFramesAddThirtyTwo", "11:59:59", 40, 100, 1, 1, 132, 40, 133},
        PaceCase{"TooFewFramesNeverGoBelowZero", "11:59:59", 10, 50, 1, 1, 0, 10, 1},
        PaceCase{"FirstFrameOfTheRun", "", 0, 0, 1, 1, 0, 0, 1},
        PaceCase{"SameSecondJustCounts", "12:00:00", 5, 720, 1, 6, 720, 99, 721},
        PaceCase{"TurnFramesWaitAThirtySixth", "12:00:00", 5, 720, 36, 6, 720, 99, 21},
        PaceCase{"CountStopsAt30000", "12:00:00", 30000, 0, 1, 30000, 0, 99, 1},
        PaceCase{"DelayGrowsBeyondSixteenBits", "11:59:59", 100, 70000, 1, 1, 70512, 100,
                 70513},
        PaceCase{"UnsetDivisorCountsAsOne", "12:00:00", 1, 90, 0, 2, 90, 99, 91}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
