/*
 * Checks the life of a spark: EmitEffect fills a free slot of the effect list, AdvanceEffects
 * moves and ages it, and DrawPlayFrame does that step and then draws it. A slot is free when its
 * life is 0, which is the one mark that emitting, counting and clearing go by. Emitting is random,
 * so some tests repeat it 500 times and compare the values seen.
 */
#include "world/sparks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "world/play_frame.h"
#include "world/play_screen_fixture.h"

namespace runeward {
namespace {

using testing::PlayScreenTest;
using testing::TestGame;

struct SparksTest : ::testing::Test {
  TestGame t;
  Game& g = t.game;
};

TEST_F(SparksTest, ScoreSparkFromTheFirstCounterCellFliesToTheScore) {
  std::set<int> vxSeen, vySeen;
  for (int trial = 0; trial < 500; ++trial) {
    ClearEffects(g);
    EmitEffect(g, 39, 43, kScoreSparkColour);
    const Effect& e = g.effectList[0];
    ASSERT_EQ(e.life, 30);
    ASSERT_EQ(e.colour, 73);
    ASSERT_GE(e.x, 37.0f);
    ASSERT_LE(e.x, 41.0f);
    ASSERT_GE(e.y, 41.0f);
    ASSERT_LE(e.y, 45.0f);
    ASSERT_EQ(e.x, std::floor(e.x));
    ASSERT_EQ(e.y, std::floor(e.y));
    // The speed is aimed from the position asked for, not from the scattered start; otherwise more
    // than the eleven values below would turn up.
    vxSeen.insert(e.vx);
    vySeen.insert(e.vy);
  }
  // (17 - 39) / 3 + r - 5 for r = 0..10, times 1.2, rounded to the nearest integer:
  // -14.8, -13.6, -12.4, ..., -2.8.
  EXPECT_EQ(vxSeen, (std::set<int>{-15, -14, -12, -11, -10, -9, -8, -6, -5, -4, -3}));
  // (109 - 43) / 3 - (39 - 17) / 9 + r - 5 = 14.56 + r.
  EXPECT_EQ(vySeen, (std::set<int>{15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
}

TEST_F(SparksTest, OrdinarySparkStartsWhereAskedWithARandomSpeed) {
  std::set<int> lives;
  int lowest = 0, highest = 0;
  for (int trial = 0; trial < 500; ++trial) {
    ClearEffects(g);
    // A start outside the 320 by 200 screen is kept as given.
    EmitEffect(g, -7, 250, 21);
    const Effect& e = g.effectList[0];
    ASSERT_EQ(e.x, -7.0f);
    ASSERT_EQ(e.y, 250.0f);
    ASSERT_EQ(e.colour, 21);
    ASSERT_GE(e.vx, -25);
    ASSERT_LE(e.vx, 25);
    ASSERT_GE(e.vy, -25);
    ASSERT_LE(e.vy, 25);
    lowest = std::min({lowest, static_cast<int>(e.vx), static_cast<int>(e.vy)});
    highest = std::max({highest, static_cast<int>(e.vx), static_cast<int>(e.vy)});
    lives.insert(e.life);
  }
  EXPECT_EQ(lowest, -25);
  EXPECT_EQ(highest, 25);
  EXPECT_EQ(lives, (std::set<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(SparksTest, TakesTheLowestFreeSlot) {
  g.effectList[0].life = 4;
  g.effectList[2].life = 1;
  EmitEffect(g, 10, 20, 40);
  EXPECT_EQ(g.effectList[1].colour, 40);
  // The slot must be live at once, or the next spark would overwrite it.
  EXPECT_GT(g.effectList[1].life, 0);
  EmitEffect(g, 10, 20, 41);
  EXPECT_EQ(g.effectList[3].colour, 41);
  EXPECT_EQ(LiveEffects(g), 4);
}

TEST_F(SparksTest, AFullListDropsNewSparks) {
  for (int i = 0; i < kEffectSlots; ++i) {
    EmitEffect(g, i, i, 30);
  }
  ASSERT_EQ(LiveEffects(g), kEffectSlots);
  const EffectList before = g.effectList;
  // A copy of the generator continues the same sequence, so a single value drawn by the dropped
  // sparks would make the two differ below.
  Random randomBefore = g.random;
  EmitEffect(g, 100, 100, 31);
  EmitEffect(g, 100, 100, kScoreSparkColour);
  EXPECT_EQ(std::memcmp(&before, &g.effectList, sizeof before), 0);
  EXPECT_EQ(g.random.RandomUnit(), randomBefore.RandomUnit()) << "no random value is drawn";
}

TEST_F(SparksTest, AdvanceMovesByTenthsAndAddsGravity) {
  // Position moves by a tenth of the old speed, then gravity adds 2 to vy. Here y goes 20 - 0.5 =
  // 19.5 while vy goes from -5 to -3, and the second step gives 19.5 - 0.3 = 19.2.
  g.effectList[0] = Effect{10.0f, 20.0f, 3, 15, -5, 9};
  g.effectList[1] = Effect{50.0f, 60.0f, 0, 15, -5, 9};  // free: left alone
  g.effectList[2] = Effect{0.0f, 0.0f, 1, -10, 30, 9};
  AdvanceEffects(g);
  EXPECT_FLOAT_EQ(g.effectList[0].x, 11.5f);
  EXPECT_FLOAT_EQ(g.effectList[0].y, 19.5f);
  EXPECT_EQ(g.effectList[0].vy, -3);
  EXPECT_EQ(g.effectList[0].vx, 15);
  EXPECT_EQ(g.effectList[0].life, 2);
  EXPECT_EQ(g.effectList[1].x, 50.0f);
  EXPECT_EQ(g.effectList[1].vy, -5);
  EXPECT_EQ(g.effectList[1].life, 0);
  EXPECT_FLOAT_EQ(g.effectList[2].x, -1.0f) << "moved in its last frame";
  EXPECT_FLOAT_EQ(g.effectList[2].y, 3.0f);
  EXPECT_EQ(g.effectList[2].life, 0);
  AdvanceEffects(g);
  EXPECT_FLOAT_EQ(g.effectList[2].x, -1.0f) << "a finished spark stays put";
  EXPECT_FLOAT_EQ(g.effectList[0].y, 19.2f);
}

TEST_F(SparksTest, ClearFreesEverySlot) {
  for (int i = 0; i < 12; ++i) EmitEffect(g, 5, 5, 7);
  // A live slot beyond a run of free ones, so clearing cannot stop at the first free slot.
  g.effectList[49].life = 3;
  ClearEffects(g);
  EXPECT_EQ(LiveEffects(g), 0);
  for (const Effect& e : g.effectList) EXPECT_EQ(e.life, 0);
}

// --- Sparks on the play screen ---------------------------------------------------------

using SparkFrameTest = PlayScreenTest;

int CountColour(const Game& g, int colour) {
  int n = 0;
  for (uint8_t p : g.host.screen) n += p == colour;
  return n;
}

TEST_F(SparkFrameTest, SparkOfLifeTenIsDrawnInTheNextNineFrames) {
  // At most 25 tenths a frame, plus gravity, moves the spark less than 30 pixels in nine frames,
  // so from (150, 60) it cannot leave the screen.
  EmitEffect(g, 150, 60, 222);
  g.effectList[0].life = 10;
  for (int frame = 1; frame <= 9; ++frame) {
    SCOPED_TRACE(frame);
    DrawPlayFrame(g);
    const Effect& e = g.effectList[0];
    EXPECT_EQ(CountColour(g, 222), 1);
    EXPECT_EQ(Shown(static_cast<int>(std::floor(e.x)), static_cast<int>(std::floor(e.y))), 222);
  }
  // The tenth step brings life to 0 before drawing, so nothing shows.
  DrawPlayFrame(g);
  EXPECT_EQ(CountColour(g, 222), 0);
}

TEST_F(SparkFrameTest, SparkOffTheScreenKeepsMovingAndShowsWhenItComesBack) {
  g.effectList[0] = Effect{-6.5f, 100.0f, 10, 30, -2, 222};
  DrawPlayFrame(g);  // x -3.5
  EXPECT_EQ(CountColour(g, 222), 0);
  // Rounding down puts -0.5 in column -1; cutting off the fraction would wrongly show it in column
  // 0.
  DrawPlayFrame(g);  // x -0.5: still off the screen
  EXPECT_EQ(CountColour(g, 222), 0);
  DrawPlayFrame(g);  // x 2.5
  EXPECT_EQ(Shown(2, 100), 222);
  EXPECT_EQ(g.effectList[0].life, 7);
}

TEST_F(SparkFrameTest, ScoreSparkIsDrawnInItsOwnColour) {
  EmitEffect(g, 39, 43, kScoreSparkColour);
  DrawPlayFrame(g);
  EXPECT_EQ(CountColour(g, 73), 1);
  // This is what a pixel would hold if the marker itself were stored in its 8 bits instead of
  // colour 73.
  EXPECT_EQ(CountColour(g, kScoreSparkColour % 256), 0);
}

}  // namespace
}  // namespace runeward
