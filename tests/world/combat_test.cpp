/*
 * Plays single shots, blows and spells on a small prepared map and checks what each leaves behind.
 * A test places monsters, cells and supplies through PlayField, calls ShootArrow, Strike or
 * CastMagic once or twice, and then reads the shared game state g: score, monster table, spark
 * list and turn flag. Shots and blows draw their whole animation before they return, so the frame
 * count is part of the result, while a spell draws nothing. Sparks are told apart by colour, and
 * because the numbers of some are random those tests check ranges.
 */
#include "world/combat.h"
#include "world/sparks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "state/map_grid.h"
#include "support/play_field.h"
#include "world/play_frame.h"

namespace runeward {
namespace {

constexpr int kScoreSpark = 73;  // how a score spark is drawn
// The tests count sparks by colour, so these three must differ from each other and from the
// colours that tests paint into the background or the spark list.
constexpr int kHitSpark = 21;
constexpr int kTrailSpark = 14;

// Unless a test moves him, the hero stands at (15, 7), and the expected pixels are counted from
// there.
class CombatTest : public ::testing::Test, public testing::PlayField {};

// --- Arrows ----------------------------------------------------------------------------

enum class Target { kWall, kOrc, kTroll, kNothing };

struct ArrowCase {
  const char* name;
  int heroX, heroY;
  // One step towards the target; the other component is zero.
  int dx, dy;
  Target what;
  int distance;  // cells from the hero
  int frames;
  int endX, endY;  // arrow pixel after its last step, from the hero's cell's corner
  int score;
};

class ArrowTest : public ::testing::TestWithParam<ArrowCase>, public testing::PlayField {};

TEST_P(ArrowTest, FliesTwoPixelsAFrameUntilItStops) {
  const ArrowCase& c = GetParam();
  PlaceHero(c.heroX, c.heroY);
  // Two arrows, so that the 1 expected below proves that exactly one was spent.
  g.arrows = 2;
  // The target cell, for example 15 + 2 * -1 = 13 for WallTwoCellsLeft. For kNothing it may lie
  // off the map and is never used.
  const int tx = c.heroX + c.distance * c.dx;
  const int ty = c.heroY + c.distance * c.dy;
  if (c.what == Target::kWall) SetCell(g, tx, ty, 'w');
  if (c.what == Target::kOrc) AddMonster(4, kOrc, tx, ty);
  if (c.what == Target::kTroll) AddMonster(4, kTroll, tx, ty);

  // The shot is given the cell beside the hero, not the target; the direction follows from it.
  ShootArrow(g, c.heroX + c.dx, c.heroY + c.dy);

  EXPECT_EQ(Frames(), c.frames);
  EXPECT_EQ(g.arrowPixelX, 8 * c.heroX + 35 + c.endX);
  EXPECT_EQ(g.arrowPixelY, 8 * c.heroY + 39 + c.endY);
  EXPECT_EQ(g.arrows, 1);
  EXPECT_EQ(g.score, c.score);
  EXPECT_EQ(g.arrowFlying, 0);
  EXPECT_EQ(g.turnTaken, 1);
  // Holds for all rows: slot 4 was either never filled or emptied by the hit.
  EXPECT_EQ(g.monsterTable[4].kind, kNoMonster);
  if (c.what == Target::kWall) {
    EXPECT_EQ(GetCell(g, tx, ty), 'w');
  }
  // Hits add sparks of their own, so they are left out, and so is the flight of 60 steps, whose
  // trail could not fit into a list of 50.
  if (c.what != Target::kOrc && c.what != Target::kTroll && c.frames <= 8) {
    EXPECT_EQ(CountEffects(kTrailSpark), c.frames) << "one trail spark a step";
    EXPECT_EQ(LiveEffects(g), c.frames);
  }
}

// A cell is 8 pixels wide and the arrow's corner decides the hit, so directions differ. A wall on
// the right begins at +8 and takes 4 steps, one on the left is entered at -2 after a single step.
// Two cells to the left the wall covers -16 to -9, first reached at -10 in step 5. Without a
// target the arrow flies until it has left the map: 120 pixels are 15 cells, from column 15 to
// column 30.
INSTANTIATE_TEST_SUITE_P(
    Shots, ArrowTest,
    ::testing::Values(
        ArrowCase{"WallLeft", 15, 7, -1, 0, Target::kWall, 1, 1, -2, 0, 0},
        ArrowCase{"WallUp", 15, 7, 0, -1, Target::kWall, 1, 1, 0, -2, 0},
        ArrowCase{"WallRight", 15, 7, 1, 0, Target::kWall, 1, 4, 8, 0, 0},
        ArrowCase{"WallDown", 15, 7, 0, 1, Target::kWall, 1, 4, 0, 8, 0},
        ArrowCase{"WallTwoCellsLeft", 15, 7, -1, 0, Target::kWall, 2, 5, -10, 0, 0},
        ArrowCase{"OrcLeft", 15, 7, -1, 0, Target::kOrc, 1, 1, -2, 0, 20},
        ArrowCase{"OrcUp", 15, 7, 0, -1, Target::kOrc, 1, 1, 0, -2, 20},
        ArrowCase{"OrcRight", 15, 7, 1, 0, Target::kOrc, 1, 4, 8, 0, 20},
        ArrowCase{"OrcDown", 15, 7, 0, 1, Target::kOrc, 1, 4, 0, 8, 20},
        ArrowCase{"TrollTwoCellsRight", 15, 7, 1, 0, Target::kTroll, 2, 8, 16, 0, 50},
        ArrowCase{"TrollTwoCellsUp", 15, 7, 0, -1, Target::kTroll, 2, 5, 0, -10, 50},
        ArrowCase{"LeftFromColumnZero", 0, 7, -1, 0, Target::kNothing, 1, 4, -8, 0, 0},
        ArrowCase{"UpFromRowZero", 15, 0, 0, -1, Target::kNothing, 1, 4, 0, -8, 0},
        ArrowCase{"DownFromRowFourteen", 15, 14, 0, 1, Target::kNothing, 1, 4, 0, 8, 0},
        ArrowCase{"RightToTheBorder", 15, 7, 1, 0, Target::kNothing, 1, 60, 120, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CombatTest, AnArrowKillingATrollThrowsScoreSparksNextToTheHero) {
  g.arrows = 1;
  AddMonster(0, kTroll, 17, 7);

  ShootArrow(g, 16, 7);

  // The troll's cell begins 16 pixels from the hero's, which makes 8 steps. The count of trail
  // sparks at the end relies on this, hence ASSERT.
  ASSERT_EQ(Frames(), 8);
  EXPECT_EQ(g.score, 50);
  EXPECT_EQ(g.monsterTable[0].kind, kNoMonster);
  EXPECT_EQ(g.monsterTable[0].x, 17) << "the emptied slot keeps its place";

  // Every spark has been moved by the one frame after the hit; undo that move to find
  // where it started.
  const int hits = CountEffects(kHitSpark);
  EXPECT_GE(hits, 6);
  EXPECT_LE(hits, 25);
  int scoreSparks = 0;
  for (const Effect& e : g.effectList) {
    if (e.life <= 0) continue;
    // A move adds a tenth of the speed to the place and then 2 to the downward speed. The x part
    // is simply taken back, but for y the speed before the move is vy - 2: a spark now at vy 5 has
    // moved 0.3 down.
    const double startX = e.x - e.vx / 10.0;
    const double startY = e.y - (e.vy - 2) / 10.0;
    if (e.colour == kScoreSpark) {
      ++scoreSparks;
      EXPECT_EQ(e.life, 29);
      // 39 is the cell's corner at 35 plus half a cell. Score sparks start up to 2 pixels around
      // the centre of (16, 7), although the troll stood on (17, 7).
      EXPECT_LE(std::abs(startX - (8 * 16 + 39)), 2.01) << "centre of the cell next to the hero";
      EXPECT_LE(std::abs(startY - (8 * 7 + 43)), 2.01);
    } else if (e.colour == kHitSpark) {
      EXPECT_NEAR(startX, 8 * 15 + 35 + 16, 0.01) << "at the arrow";
      EXPECT_NEAR(startY, 8 * 7 + 39, 0.01);
    }
  }
  // Seven trail sparks came before the hit; the list holds 50.
  EXPECT_EQ(scoreSparks, std::min(25, 50 - 7 - hits));
}

TEST_F(CombatTest, AnArrowAtAnOrcGivesTenScoreSparks) {
  g.arrows = 1;
  AddMonster(0, kOrc, 14, 7);

  ShootArrow(g, 14, 7);

  // One spark for every two points: 10 for 20 here, 25 for a troll's 50, 15 for the 30 of a blow.
  EXPECT_EQ(CountEffects(kScoreSpark), 10);
  EXPECT_EQ(CountEffects(kTrailSpark), 1);
}

TEST_F(CombatTest, AnArrowKillsOnlyTheFirstMonsterInItsWay) {
  g.arrows = 1;
  // The farther monster has the lower slot, so the result shows that the flight decides and not
  // the order of the table.
  AddMonster(0, kOrc, 18, 7);
  AddMonster(1, kTroll, 17, 7);

  ShootArrow(g, 16, 7);

  EXPECT_EQ(g.monsterTable[1].kind, kNoMonster);
  EXPECT_EQ(g.monsterTable[0].kind, kOrc);
  EXPECT_EQ(g.score, 50);
}

// --- Full spark list -------------------------------------------------------------------

class FullSparkListTest : public CombatTest {
 protected:
  void SetUp() override {
    for (Effect& e : g.effectList) {
      // A life this long keeps all entries in use through every frame of the fight, so no slot
      // comes free for a new spark.
      e.life = 1000;
      e.colour = 5;
    }
    AddMonster(0, kOrc, 14, 7);
  }
};

TEST_F(FullSparkListTest, AnArrowKillStillCounts) {
  g.arrows = 1;
  ShootArrow(g, 14, 7);
  EXPECT_EQ(g.score, 20);
  EXPECT_EQ(g.monsterTable[0].kind, kNoMonster);
  // All 50 are still the old ones: a full list drops new sparks and overwrites none.
  EXPECT_EQ(CountEffects(5), 50);
}

TEST_F(FullSparkListTest, ABlowKillStillCounts) {
  Strike(g, 14, 7);
  // A blow earns 30 for an orc, an arrow only 20.
  EXPECT_EQ(g.score, 30);
  EXPECT_EQ(g.monsterTable[0].kind, kNoMonster);
  EXPECT_EQ(CountEffects(5), 50);
}

// --- Blows -----------------------------------------------------------------------------

TEST_F(CombatTest, ABlowShrinksTheBurstOverTheCellInTwelveFrames) {
  Strike(g, 15, 6);

  EXPECT_EQ(Frames(), 12);
  EXPECT_EQ(g.burstOn, 0);
  EXPECT_EQ(g.burstSize, 4);
  // The burst is centred on the cell that was struck, 4 pixels in from its corner.
  EXPECT_EQ(g.burstX, 8 * 15 + 39);
  EXPECT_EQ(g.burstY, 8 * 6 + 43);
  EXPECT_EQ(g.turnTaken, 1);
  EXPECT_EQ(LiveEffects(g), 0);
}

TEST_F(CombatTest, ABlowLeavesATrollUnharmed) {
  AddMonster(2, kTroll, 16, 7);

  Strike(g, 16, 7);

  EXPECT_EQ(Frames(), 12);
  EXPECT_EQ(g.monsterTable[2].kind, kTroll);
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(LiveEffects(g), 0);
  // The blow uses up the turn even though it did nothing to the troll.
  EXPECT_EQ(g.turnTaken, 1);
}

TEST_F(CombatTest, ABlowKillsAnOrc) {
  AddMonster(2, kOrc, 16, 7);

  Strike(g, 16, 7);

  EXPECT_EQ(g.monsterTable[2].kind, kNoMonster);
  EXPECT_EQ(g.score, 30);
  EXPECT_EQ(CountEffects(kScoreSpark), 15);
  EXPECT_GE(CountEffects(kHitSpark), 6);
  EXPECT_LE(CountEffects(kHitSpark), 25);
  // Nothing but score and hit sparks may be alive: a blow leaves no trail.
  EXPECT_EQ(LiveEffects(g), 15 + CountEffects(kHitSpark));
}

TEST_F(CombatTest, ABlowKillsTheOrcOfTheHighestSlotOnTheCell) {
  AddMonster(1, kOrc, 16, 7);
  AddMonster(6, kOrc, 16, 7);

  Strike(g, 16, 7);

  // One blow kills one orc; the other on the same cell stays for the next.
  EXPECT_EQ(g.monsterTable[1].kind, kOrc);
  EXPECT_EQ(g.monsterTable[6].kind, kNoMonster);
}

class BreakTest : public ::testing::TestWithParam<char>, public testing::PlayField {};

TEST_P(BreakTest, ABlowBreaksTheBlockIntoSparksOfTheColourBesideIt) {
  // The sample point lies four pixels right of the cell's centre.
  WriteBackground({{8 * 15 + 43, 8 * 6 + 43, 0x37}});
  SetCell(g, 15, 6, GetParam());

  Strike(g, 15, 6);

  EXPECT_EQ(GetCell(g, 15, 6), ' ');
  // The sparks take the colour painted at the sample point; their number is random from 6 to 35.
  const int sparks = CountEffects(0x37);
  EXPECT_GE(sparks, 6);
  EXPECT_LE(sparks, 35);
  EXPECT_EQ(LiveEffects(g), sparks);
  EXPECT_EQ(g.score, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakTest, ::testing::Values('b', 'B'));

TEST_F(CombatTest, ABlowDoesNotBreakAWall) {
  SetCell(g, 15, 6, 'w');
  Strike(g, 15, 6);
  EXPECT_EQ(GetCell(g, 15, 6), 'w');
  EXPECT_EQ(LiveEffects(g), 0);
}

// --- Magic -----------------------------------------------------------------------------

TEST_F(CombatTest, MagicRaisesABarrierOnceOnABlankCell) {
  WriteBackground({{8 * 16 + 43, 8 * 7 + 43, 0x5A}});
  DrawPlayFrame(g);  // the colour is read from the buffer as the last frame left it
  g.magic = 3;
  // The frame drawn above already counts, so the spell is measured against this value.
  const int64_t frames = Frames();

  CastMagic(g, 16, 7);

  EXPECT_EQ(GetCell(g, 16, 7), '!');
  EXPECT_EQ(g.magic, 2);
  EXPECT_EQ(g.turnTaken, 1);
  EXPECT_EQ(Frames(), frames) << "a spell draws no frame";
  ASSERT_EQ(CountEffects(0x5A), 1);
  EXPECT_EQ(LiveEffects(g), 1);
  // The place is exact because no frame has moved the spark yet.
  EXPECT_EQ(g.effectList[0].x, 8 * 16 + 43);
  EXPECT_EQ(g.effectList[0].y, 8 * 7 + 43);

  // The first spell set the flag; it is cleared to see whether the second sets it again. That one
  // finds '!' on the cell and must do nothing.
  g.turnTaken = 0;
  CastMagic(g, 16, 7);

  EXPECT_EQ(g.magic, 2);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(LiveEffects(g), 1);
}

struct FailedSpellCase {
  const char* name;
  char code;
  bool monster;
};

class FailedSpellTest : public ::testing::TestWithParam<FailedSpellCase>,
                        public testing::PlayField {};

TEST_P(FailedSpellTest, CostsNothingAndUsesNoTurn) {
  const FailedSpellCase& c = GetParam();
  SetCell(g, 16, 7, c.code);
  // The Monster row has a blank cell, so there the troll alone makes the spell fail.
  if (c.monster) AddMonster(0, kTroll, 16, 7);
  g.magic = 1;

  CastMagic(g, 16, 7);

  EXPECT_EQ(GetCell(g, 16, 7), c.code);
  EXPECT_EQ(g.magic, 1);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(LiveEffects(g), 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, FailedSpellTest,
                         ::testing::Values(FailedSpellCase{"Wall", 'w', false},
                                           FailedSpellCase{"Item", 'i', false},
                                           FailedSpellCase{"Door", 'D', false},
                                           FailedSpellCase{"Key", 'k', false},
                                           FailedSpellCase{"Barrier", '!', false},
                                           FailedSpellCase{"Monster", ' ', true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
