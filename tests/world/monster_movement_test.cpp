/*
 * Runs single monster turns with arranged dice and checks where everyone ends up. A test sets up
 * monsters, walls and the hero's target cell, fixes the random draws and calls MoveMonsters once.
 * That call picks directions slot by slot, settles clashes, animates hero and monsters together,
 * completes the steps and finally looks for a catch or a won map. The expected values depend on
 * that order, since a monster chooses while later slots still stand on their old cells and hold
 * their old directions. Results are read from the game state g and from the last frame drawn.
 */
#include "flow/monster_turn.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "state/map_grid.h"
#include "support/play_field.h"
#include "world/play_frame.h"

namespace runeward {
namespace {

using testing::kLostGroup;
using testing::kWonGroup;
using testing::MonsterColour;

// The hero stands at (15, 7) unless a test places him elsewhere.
class MoveMonstersTest : public ::testing::Test, public testing::PlayField {};

// --- Trolls ----------------------------------------------------------------------------

struct TrollCase {
  const char* name;
  int x, y;                               // the troll; the hero stands at (15, 7)
  std::vector<std::pair<int, int>> walls;
  // Differs from the expected facing where the troll turns and equals it where it must not, so a
  // missing or needless turn shows.
  int16_t facingBefore;
  int16_t direction, facing;
  int endX, endY;
};

class TrollTest : public ::testing::TestWithParam<TrollCase>, public testing::PlayField {};

TEST_P(TrollTest, ChasesTheHero) {
  const TrollCase& c = GetParam();
  for (auto [x, y] : c.walls) SetCell(g, x, y, 'w');
  AddMonster(0, kTroll, c.x, c.y, c.facingBefore);
  // A pair is the size of the die and the number it shows. A troll throws a die of three and rests
  // on 0.
  ArrangeDraws({{3, 1}});  // no rest

  MoveMonsters(g);

  const Monster& m = g.monsterTable[0];
  EXPECT_EQ(m.direction, c.direction);
  EXPECT_EQ(m.facing, c.facing);
  EXPECT_EQ(m.x, c.endX);
  EXPECT_EQ(m.y, c.endY);
  // The whole step is done within one call: the new cell is entered and the pixel offsets are back
  // at zero.
  EXPECT_EQ(m.offsetX, 0);
  EXPECT_EQ(m.offsetY, 0);
  EXPECT_EQ(m.walking, 0);
}

// The troll closes the longer distance first: from (12, 8) it is 3 across and 1 up, so it steps
// right. A tie, 2 and 2 from (13, 9), goes to the vertical. A blocked step is replaced by the
// other axis if there is any distance on it. When both are blocked the second direction stays set,
// though the troll does not move; with no other axis to try, the direction is kStepNone and the
// facing is kept.
INSTANTIATE_TEST_SUITE_P(
    Positions, TrollTest,
    ::testing::Values(
        TrollCase{"ThreeLeftOneBelowStepsRight", 12, 8, {}, kFacingDown, kStepRight,
                  kFacingRight, 13, 8},
        TrollCase{"TwoLeftTwoBelowStepsUp", 13, 9, {}, kFacingDown, kStepUp, kFacingUp, 13, 8},
        TrollCase{"TwoRightTwoAboveStepsDown", 17, 5, {}, kFacingUp, kStepDown, kFacingDown, 17,
                  6},
        TrollCase{"FarRightInTheRowStepsLeft", 25, 7, {}, kFacingDown, kStepLeft, kFacingLeft,
                  24, 7},
        TrollCase{"HorizontalBlockedTriesVertical", 12, 8, {{13, 8}}, kFacingDown, kStepUp,
                  kFacingUp, 12, 7},
        TrollCase{"VerticalBlockedTriesHorizontal", 13, 9, {{13, 8}}, kFacingDown, kStepRight,
                  kFacingRight, 14, 9},
        TrollCase{"BothBlockedTurnsToTheLastTried", 12, 8, {{13, 8}, {12, 7}}, kFacingDown,
                  kStepUp, kFacingUp, 12, 8},
        TrollCase{"InTheColumnVerticalBlockedWaits", 15, 10, {{15, 9}}, kFacingLeft, kStepNone,
                  kFacingLeft, 15, 10},
        TrollCase{"InTheRowHorizontalBlockedWaits", 11, 7, {{12, 7}}, kFacingUp, kStepNone,
                  kFacingUp, 11, 7},
        TrollCase{"OnTheHerosCellStays", 15, 7, {}, kFacingLeft, kStepNone, kFacingLeft, 15,
                  7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveMonstersTest, ATrollRestsWhenItsDieShowsZero) {
  AddMonster(0, kTroll, 12, 7, kFacingUp);
  ArrangeDraws({{3, 0}});

  MoveMonsters(g);

  const Monster& m = g.monsterTable[0];
  EXPECT_EQ(m.direction, kStepNone);
  // Resting leaves the facing alone, although the hero is to the right.
  EXPECT_EQ(m.facing, kFacingUp);
  EXPECT_EQ(m.x, 12);
}

TEST_F(MoveMonstersTest, ATrollIsBlockedByAnotherMonster) {
  AddMonster(0, kTroll, 12, 7);
  AddMonster(1, kTroll, 13, 7);
  // Draws are used in slot order. Both are non-zero, so neither troll rests.
  ArrangeDraws({{3, 1}, {3, 2}});

  MoveMonsters(g);

  // Slot 0 chooses while slot 1 still stands on (13, 7). It stays blocked although that cell is
  // free by the end of the turn, and being in the hero's row it has no second axis to try.
  EXPECT_EQ(g.monsterTable[0].direction, kStepNone);
  EXPECT_EQ(g.monsterTable[0].x, 12);
  EXPECT_EQ(g.monsterTable[1].x, 14);
}

TEST_F(MoveMonstersTest, ATrollChasesTheHerosNewCellAfterHisStepLeft) {
  // From (15, 7) the troll would step right; from the hero's new cell (14, 7) the
  // distances tie and it steps down.
  g.heroTargetX = 14;
  // Seen from (12, 5) the old cell is 3 across and 2 down, the new one 2 and 2.
  AddMonster(0, kTroll, 12, 5);
  ArrangeDraws({{3, 2}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].direction, kStepDown);
  EXPECT_EQ(g.monsterTable[0].y, 6);
  // The hero's own step is completed in the same call.
  EXPECT_EQ(g.heroX, 14);
}

TEST_F(MoveMonstersTest, ATrollChasesTheHerosOldCellDuringHisStepRight) {
  // From (15, 7) the distances tie and the troll steps down; from the hero's target
  // (16, 7) it would step right.
  g.heroTargetX = 16;
  // Seen from (12, 4) the old cell is 3 across and 3 down, the target 4 and 3. Together with the
  // test before, this pins down that his steps left and right are treated differently.
  AddMonster(0, kTroll, 12, 4);
  ArrangeDraws({{3, 2}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].direction, kStepDown);
  EXPECT_EQ(g.monsterTable[0].y, 5);
  EXPECT_EQ(g.heroX, 16);
}

// --- Orcs ------------------------------------------------------------------------------

struct OrcCase {
  // The number drawn from a die of five is also the direction: 0 left, 1 right, 2 up, 3 down, 4
  // stay.
  int draw;
  bool walled;
  int16_t facingBefore, facing;
  int endX, endY;
};

class OrcTest : public ::testing::TestWithParam<OrcCase>, public testing::PlayField {};

TEST_P(OrcTest, TakesItsRandomStepOrTurnsToTheWall) {
  const OrcCase& c = GetParam();
  if (c.walled) {
    // Walls on all four neighbours, so that any draw meets one.
    for (auto [x, y] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}}) SetCell(g, x, y, 'w');
  }
  AddMonster(0, kOrc, 5, 5, c.facingBefore);
  ArrangeDraws({{5, c.draw}});

  MoveMonsters(g);

  const Monster& m = g.monsterTable[0];
  // The direction stays as drawn even when a wall stops the step; only the place shows that
  // nothing moved.
  EXPECT_EQ(m.direction, c.draw);
  EXPECT_EQ(m.facing, c.facing);
  EXPECT_EQ(m.x, c.endX);
  EXPECT_EQ(m.y, c.endY);
}

// The rows with draw 3 start facing up, as the usual start facing down would hide a missing turn.
// Draw 4 starts facing left and must keep that.
INSTANTIATE_TEST_SUITE_P(
    Draws, OrcTest,
    ::testing::Values(OrcCase{0, false, kFacingDown, kFacingLeft, 4, 5},
                      OrcCase{1, false, kFacingDown, kFacingRight, 6, 5},
                      OrcCase{2, false, kFacingDown, kFacingUp, 5, 4},
                      OrcCase{3, false, kFacingUp, kFacingDown, 5, 6},
                      OrcCase{4, false, kFacingLeft, kFacingLeft, 5, 5},
                      OrcCase{0, true, kFacingDown, kFacingLeft, 5, 5},
                      OrcCase{1, true, kFacingDown, kFacingRight, 5, 5},
                      OrcCase{2, true, kFacingDown, kFacingUp, 5, 5},
                      OrcCase{3, true, kFacingUp, kFacingDown, 5, 5}));

// --- Two monsters heading for one cell -------------------------------------------------

TEST_F(MoveMonstersTest, OfTwoMonstersHeadingForOneCellTheLaterGivesWay) {
  AddMonster(0, kOrc, 5, 5);
  AddMonster(1, kOrc, 7, 5, kFacingDown);
  // Slot 0 goes right from 5 and slot 1 left from 7, so both want (6, 5).
  ArrangeDraws({{5, 1}, {5, 0}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].x, 6);
  // Giving way clears the direction, unlike being stopped by a wall, which keeps it.
  EXPECT_EQ(g.monsterTable[1].direction, kStepNone);
  EXPECT_EQ(g.monsterTable[1].facing, kFacingDown) << "giving way does not turn";
  EXPECT_EQ(g.monsterTable[1].x, 7);
}

TEST_F(MoveMonstersTest, ALaterMonstersPreviousDirectionCountsInTheClash) {
  AddMonster(0, kOrc, 5, 5, kFacingDown);
  AddMonster(1, kOrc, 6, 6, kFacingDown, kStepUp);  // last pass it headed for (6, 5)
  // Slot 1 will draw 4 and stay, but slot 0 chooses before that and still sees its old step up.
  // Choosing all directions before looking for clashes would let slot 0 move.
  ArrangeDraws({{5, 1}, {5, 4}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].direction, kStepNone);
  EXPECT_EQ(g.monsterTable[0].facing, kFacingDown);
  EXPECT_EQ(g.monsterTable[0].x, 5);
}

TEST_F(MoveMonstersTest, AKilledMonstersDirectionDoesNotCountInTheClash) {
  // The slot is emptied but keeps its place and its step left, which would lead to (6, 5) as well.
  AddMonster(0, kOrc, 7, 5, kFacingDown, kStepLeft).kind = kNoMonster;
  AddMonster(1, kOrc, 5, 5);
  // One draw is enough, because an empty slot throws no die.
  ArrangeDraws({{5, 1}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[1].direction, kStepRight);
  EXPECT_EQ(g.monsterTable[1].x, 6);
}

TEST_F(MoveMonstersTest, WithThreeHeadingForOneCellNobodyGivesWay) {
  AddMonster(0, kOrc, 5, 5);
  AddMonster(1, kOrc, 7, 5, kFacingDown, kStepLeft);
  AddMonster(2, kOrc, 6, 6, kFacingDown, kStepUp);
  // Slot 0 sees two others bound for (6, 5), the old directions of slots 1 and 2, and slot 1 then
  // sees slots 0 and 2. A monster gives way to exactly one rival, so both go and end on the same
  // cell. Slot 2 draws 4 and stays where it is.
  ArrangeDraws({{5, 1}, {5, 0}, {5, 4}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].direction, kStepRight);
  EXPECT_EQ(g.monsterTable[1].direction, kStepLeft);
  EXPECT_EQ(g.monsterTable[0].x, 6);
  EXPECT_EQ(g.monsterTable[1].x, 6);
  EXPECT_EQ(g.monsterTable[0].y, 5);
  EXPECT_EQ(g.monsterTable[1].y, 5);
  EXPECT_EQ(g.monsterTable[2].y, 6);
}

// --- Animation -------------------------------------------------------------------------

struct SpeedCase {
  // 0 is normal speed and -1 is fast, which draws half the frames.
  int16_t fastMode;
  int frames;
  // Counted from the cell the monster leaves, so 7 is one pixel short of the next cell.
  int lastForward;   // offset of a step right or down in the last frame
  // Counted from the cell the monster enters, so 0 means it has arrived and 1 that a pixel is
  // left.
  int lastBackward;  // offset of a step left or up
};

class AnimationTest : public ::testing::TestWithParam<SpeedCase>, public testing::PlayField {};

TEST_P(AnimationTest, LastFrameShowsTheMonstersOffsets) {
  const SpeedCase& c = GetParam();
  g.fastMode = c.fastMode;
  AddMonster(0, kTroll, 11, 7);  // steps right
  AddMonster(1, kTroll, 19, 7);  // left
  AddMonster(2, kTroll, 15, 3);  // down
  AddMonster(3, kTroll, 15, 11); // up
  g.monsterTable[7].offsetX = 5;  // an empty slot's offsets are cleared too
  ArrangeDraws({{3, 1}, {3, 1}, {3, 1}, {3, 1}});

  MoveMonsters(g);

  EXPECT_EQ(Frames(), c.frames);
  using Corner = std::optional<std::pair<int, int>>;
  // Each troll faces another way and so has a colour of its own, which is how Find tells them
  // apart in the last frame. It returns an optional, so a troll that was not drawn fails the
  // comparison too.
  EXPECT_EQ(Find(MonsterColour(kTroll, kFacingRight)),
            Corner({8 * 11 + 35 + c.lastForward, 8 * 7 + 39}));
  EXPECT_EQ(Find(MonsterColour(kTroll, kFacingLeft)),
            Corner({8 * 18 + 35 + c.lastBackward, 8 * 7 + 39}));
  EXPECT_EQ(Find(MonsterColour(kTroll, kFacingDown)),
            Corner({8 * 15 + 35, 8 * 3 + 39 + c.lastForward}));
  EXPECT_EQ(Find(MonsterColour(kTroll, kFacingUp)),
            Corner({8 * 15 + 35, 8 * 10 + 39 + c.lastBackward}));

  const std::pair<int, int> ends[] = {{12, 7}, {18, 7}, {15, 4}, {15, 10}};
  for (int q = 0; q < 4; ++q) {
    const Monster& m = g.monsterTable[q];
    EXPECT_EQ(std::pair(int{m.x}, int{m.y}), ends[q]) << "slot " << q;
    EXPECT_EQ(m.offsetX + m.offsetY + m.walking, 0) << "slot " << q;
  }
  EXPECT_EQ(g.monsterTable[7].offsetX, 0);
  // The turn changes the divisor for its own frames and must put it back, or later frames would
  // wait too short a time.
  EXPECT_EQ(g.delayDivisor, 1);
  // All four trolls stop three cells from the hero, so nobody has caught him.
  EXPECT_EQ(g.mapLoopDone, 0);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimationTest,
                         ::testing::Values(SpeedCase{0, 8, 7, 0}, SpeedCase{-1, 4, 6, 1}));

struct HeroWalkCase {
  const char* name;
  int dx, dy;
  int16_t fastMode;
  // Unlike a monster's, the hero's last normal frame shows the full 8 pixels; a fast one shows 7.
  int lastOffsetX, lastOffsetY;  // in the last frame, from the hero's start cell
};

class HeroWalkTest : public ::testing::TestWithParam<HeroWalkCase>, public testing::PlayField {};

TEST_P(HeroWalkTest, WalksOnePixelPerStep) {
  const HeroWalkCase& c = GetParam();
  g.fastMode = c.fastMode;
  // Walking does not turn the hero. He faces up in every row, so he can be found by one colour
  // whichever way he goes.
  g.heroFacing = kFacingUp;
  g.heroTargetX = static_cast<int16_t>(15 + c.dx);
  g.heroTargetY = static_cast<int16_t>(7 + c.dy);

  MoveMonsters(g);

  // The Standing row expects the 8 frames too: the turn takes its time even when nothing moves.
  EXPECT_EQ(Frames(), c.fastMode ? 4 : 8);
  using Corner = std::optional<std::pair<int, int>>;
  EXPECT_EQ(Find(testing::HeroColour(kFacingUp)),
            Corner({8 * 15 + 35 + c.lastOffsetX, 8 * 7 + 39 + c.lastOffsetY}));
  EXPECT_EQ(g.heroX, 15 + c.dx);
  EXPECT_EQ(g.heroY, 7 + c.dy);
  EXPECT_EQ(g.heroOffsetX, 0);
  EXPECT_EQ(g.heroOffsetY, 0);
  EXPECT_EQ(g.heroWalking, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, HeroWalkTest,
    ::testing::Values(HeroWalkCase{"Right", 1, 0, 0, 8, 0}, HeroWalkCase{"RightFast", 1, 0, -1, 7, 0},
                      HeroWalkCase{"Left", -1, 0, 0, -8, 0},
                      HeroWalkCase{"LeftFast", -1, 0, -1, -7, 0},
                      HeroWalkCase{"Down", 0, 1, 0, 0, 8}, HeroWalkCase{"DownFast", 0, 1, -1, 0, 7},
                      HeroWalkCase{"Up", 0, -1, 0, 0, -8},
                      HeroWalkCase{"UpFast", 0, -1, -1, 0, -7},
                      HeroWalkCase{"Standing", 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveMonstersTest, TheFramesOfATurnWaitAThirtySixthOfTheDelay) {
  g.frameDelay = 72000;
  const int64_t beforeTurn = host.clockTicks();
  MoveMonsters(g);
  const int64_t turn = host.clockTicks() - beforeTurn;
  EXPECT_EQ(g.delayDivisor, 1);

  const int64_t beforeFrames = host.clockTicks();
  // As many frames as a turn draws at normal speed, but with the divisor at 1.
  for (int i = 0; i < 8; ++i) DrawPlayFrame(g);
  const int64_t frames = host.clockTicks() - beforeFrames;

  // Ten is well below the 36 of the test's name, which leaves room for ticks that pass outside the
  // delay.
  EXPECT_LT(turn * 10, frames);
}

// --- Catch and objective ---------------------------------------------------------------

struct CatchCase {
  const char* name;
  // The hero starts at (10, 7), so 10 means that he waits.
  int heroTargetX;
  int trollX;
  bool caught;
  int trollEndX;
};

class CatchTest : public ::testing::TestWithParam<CatchCase>, public testing::PlayField {};

TEST_P(CatchTest, ATrollEndingOnTheHerosCellCatchesHim) {
  const CatchCase& c = GetParam();
  // Losing sets the score to 0, so it must start at something else.
  g.score = 90;
  PlaceHero(10, 7);
  g.heroTargetX = static_cast<int16_t>(c.heroTargetX);
  AddMonster(0, kTroll, c.trollX, 7);
  ArrangeDraws({{3, 1}});

  MoveMonsters(g);

  EXPECT_EQ(g.monsterTable[0].x, c.trollEndX) << "the troll's step is completed first";
  EXPECT_EQ(g.monsterTable[0].offsetX, 0);
  EXPECT_EQ(g.heroX, c.heroTargetX);
  EXPECT_EQ(g.mapLoopDone, c.caught ? 1 : 0);
  EXPECT_EQ(g.score, c.caught ? 0 : 90);
  if (c.caught) {
    EXPECT_EQ(ScreenGroup(), kLostGroup);
  }
  // The divisor is restored on the way out through a lost game as well.
  EXPECT_EQ(g.delayDivisor, 1);
}

// Only the cells at the end of the turn count. A hero walking from 10 to 11 meets the troll coming
// from 12 on 11 and is caught. If he walks to 9 while the troll steps from 11 to 10, they end side
// by side and the game goes on.
INSTANTIATE_TEST_SUITE_P(
    Steps, CatchTest,
    ::testing::Values(CatchCase{"StepsRightOntoTheWaitingHero", 10, 9, true, 10},
                      CatchCase{"StepsLeftOntoTheWaitingHero", 10, 11, true, 10},
                      CatchCase{"StepsIntoTheCellTheHeroWalksTo", 11, 12, true, 11},
                      CatchCase{"StepsIntoTheCellTheHeroLeaves", 9, 11, false, 10},
                      CatchCase{"StopsBesideTheHero", 10, 12, false, 11}),
    [](const auto& info) { return std::string(info.param.name); });

struct KillerCase {
  const char* name;
  const char* objective;
  bool monsterLeft;
  bool won;
};

class KillerTest : public ::testing::TestWithParam<KillerCase>, public testing::PlayField {};

TEST_P(KillerTest, WinsWhenNoMonsterIsLeftAfterTheTurn) {
  const KillerCase& c = GetParam();
  g.objective = c.objective;
  // Winning keeps the score, while being caught clears it.
  g.score = 40;
  // No draw is arranged, because it does not matter where the orc goes; it only has to be alive
  // after the turn.
  if (c.monsterLeft) AddMonster(5, kOrc, 3, 3);
  // A killed monster's slot still holds its place; it does not count.
  g.monsterTable[2].x = 8;
  g.monsterTable[2].y = 8;

  MoveMonsters(g);

  EXPECT_EQ(g.mapLoopDone, c.won ? 1 : 0);
  EXPECT_EQ(g.score, 40);
  if (c.won) {
    EXPECT_EQ(ScreenGroup(), kWonGroup);
  }
  EXPECT_EQ(g.delayDivisor, 1);
}

// The last row has no monsters either but another objective: an empty map wins only when the
// objective is "killer".
INSTANTIATE_TEST_SUITE_P(Maps, KillerTest,
                         ::testing::Values(KillerCase{"EmptyKiller", "killer", false, true},
                                           KillerCase{"OrcLeft", "killer", true, false},
                                           KillerCase{"EmptyOtherObjective", "item", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
