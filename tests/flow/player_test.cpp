/*
 * Puts PlayerStep, one step of the hero, through a prepared map: a test sets cells, stores and
 * held keys, calls the step, and reads the game state back. The step decides what happens: it
 * turns the hero, sets the target cell and turnTaken, or ends the map by setting mapLoopDone. A
 * walk only moves heroX and heroY later, in MoveMonsters, so the tests that follow a walk to its
 * end must call that after the step. The cases also fix which held key wins when several are down,
 * and how many frames an action shows.
 */
#include "flow/player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/map_grid.h"
#include "graphics/keyboard.h"
#include "support/play_field.h"
#include "flow/monster_turn.h"
#include "world/sparks.h"

namespace runeward {
namespace {

using testing::kLostGroup;
using testing::kWonGroup;

// Tests that do not call PlaceHero rely on the hero starting on cell (15, 7). The neighbours are
// then (14, 7) to the left, (16, 7) to the right, (15, 6) above and (15, 8) below; a different
// start would move every one of these coordinates.
class PlayerStepTest : public ::testing::Test, public testing::PlayField {};

// --- Walking, pick-ups and doors --------------------------------------------------------

struct PickUpCase {
  const char* name;
  char code;
  int16_t keysBefore;
  int keys, arrows, magic, score;  // changes
  // Still the original code when the cell refuses the hero, and a space once something was taken
  // or opened.
  char cellAfter;
  bool walks;
  // Sparks follow the gain in score: half of it plus one, so 20 gives 11 and 10 gives 6. A pick-up
  // that adds no score makes none.
  int sparks;
};

class PickUpTest : public ::testing::TestWithParam<PickUpCase>, public testing::PlayField {};

// The stores start at different non-zero values, so a change to the wrong counter, or a counter
// set instead of added to, shows up in the sums below.
TEST_P(PickUpTest, TakesTheCellAndWalksOntoItInOneStep) {
  const PickUpCase& c = GetParam();
  g.keys = c.keysBefore;
  g.arrows = 4;
  g.magic = 5;
  g.score = 100;
  SetCell(g, 16, 7, c.code);
  Hold({scan::kRight});

  PlayerStep(g);

  EXPECT_EQ(g.keys, c.keysBefore + c.keys);
  EXPECT_EQ(g.arrows, 4 + c.arrows);
  EXPECT_EQ(g.magic, 5 + c.magic);
  EXPECT_EQ(g.score, 100 + c.score);
  EXPECT_EQ(GetCell(g, 16, 7), c.cellAfter);
  EXPECT_EQ(g.heroFacing, kFacingRight);
  EXPECT_EQ(g.heroX, 15) << "the walk itself belongs to the monsters' turn";
  EXPECT_EQ(g.heroTargetX, c.walks ? 16 : 15);
  EXPECT_EQ(g.heroTargetY, 7);
  // Walking into something that refuses the hero costs no turn, so the player may try another key
  // at once.
  EXPECT_EQ(g.turnTaken, c.walks ? 1 : 0);
  EXPECT_EQ(LiveEffects(g), c.sparks);
  EXPECT_EQ(CountEffects(73), c.sparks) << "only score sparks";
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(g.mapLoopDone, 0);
}

// A door takes one key, so 2 becomes 1, and stays shut at 0. The final door without a key neither
// opens nor ends the map, which is why it can stand here beside the map-ending cases further down.
// The wall and the barrier are tried with a key in hand to show that they do not spend it.
INSTANTIATE_TEST_SUITE_P(
    Cells, PickUpTest,
    ::testing::Values(
        PickUpCase{"Floor", ' ', 0, 0, 0, 0, 0, ' ', true, 0},
        PickUpCase{"Key", 'k', 0, 1, 0, 0, 0, ' ', true, 0},
        PickUpCase{"UpperCaseKey", 'K', 2, 1, 0, 0, 0, ' ', true, 0},
        PickUpCase{"DoorWithKey", 'd', 2, -1, 0, 0, 0, ' ', true, 0},
        PickUpCase{"DoorWithoutKey", 'd', 0, 0, 0, 0, 0, 'd', false, 0},
        PickUpCase{"Arrows", 'a', 0, 0, 3, 0, 0, ' ', true, 0},
        PickUpCase{"LargeTreasure", 'j', 0, 0, 0, 0, 20, ' ', true, 11},
        PickUpCase{"SmallTreasure", '$', 0, 0, 0, 0, 10, ' ', true, 6},
        PickUpCase{"Magic", 'm', 0, 0, 0, 2, 0, ' ', true, 0},
        PickUpCase{"FinalDoorWithoutKey", 'y', 0, 0, 0, 0, 0, 'y', false, 0},
        PickUpCase{"Wall", 'w', 1, 0, 0, 0, 0, 'w', false, 0},
        PickUpCase{"Barrier", '!', 1, 0, 0, 0, 0, '!', false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The cell is handled before the monster check: the key is taken and the floor cleared, yet the
// target stays on row 7 and no turn is used.
TEST_F(PlayerStepTest, AMonsterOnTheFloorAheadBlocksTheWalkButThePickUpIsTaken) {
  SetCell(g, 15, 6, 'k');
  AddMonster(0, kOrc, 15, 6);
  Hold({scan::kUp});

  PlayerStep(g);

  EXPECT_EQ(g.keys, 1);
  EXPECT_EQ(GetCell(g, 15, 6), ' ');
  EXPECT_EQ(g.heroFacing, kFacingUp);
  EXPECT_EQ(g.heroTargetY, 7);
  EXPECT_EQ(g.turnTaken, 0);
}

TEST_F(PlayerStepTest, WalkingOntoAKeyCompletesInTheMonstersTurn) {
  SetCell(g, 15, 8, 'k');
  Hold({scan::kDown});

  PlayerStep(g);
  ASSERT_EQ(g.turnTaken, 1);
  // PlayerStep has only set the target cell; this call walks the hero there. Crossing one cell
  // takes the eight frames expected below, and the pixel offset must be back at 0 at the end.
  MoveMonsters(g);

  EXPECT_EQ(g.keys, 1);
  EXPECT_EQ(g.heroX, 15);
  EXPECT_EQ(g.heroY, 8);
  EXPECT_EQ(g.heroOffsetY, 0);
  EXPECT_EQ(Frames(), 8);
}

// --- Map ends --------------------------------------------------------------------------

struct MapEndCase {
  // One cell that ends the map as soon as the hero turns towards it, with the state expected
  // afterwards.
  const char* name;
  char code;
  int16_t keysBefore;
  const char* objective;
  int group;       // which picture the screen shows
  int16_t score;   // a lost custom map takes the score away
  int16_t keys;
};

class MapEndTest : public ::testing::TestWithParam<MapEndCase>, public testing::PlayField {};

// The hero turns to the left but never enters the cell: position, target and turnTaken stay as
// they were. No score sparks appear either, even where the score drops from 70 to 0.
TEST_P(MapEndTest, EndsTheMapWithoutMovingTheHero) {
  const MapEndCase& c = GetParam();
  g.keys = c.keysBefore;
  g.score = 70;
  g.objective = c.objective;
  SetCell(g, 14, 7, c.code);
  Hold({scan::kLeft});

  PlayerStep(g);

  EXPECT_EQ(g.mapLoopDone, 1);
  EXPECT_EQ(ScreenGroup(), c.group);
  EXPECT_EQ(g.score, c.score);
  EXPECT_EQ(g.keys, c.keys);
  EXPECT_EQ(g.heroX, 15);
  EXPECT_EQ(g.heroTargetX, 15);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(g.heroFacing, kFacingLeft);
  EXPECT_EQ(LiveEffects(g), 0);
}

// The final door takes one key and wins even under objectives that do not name it, so 1 key
// becomes 0 and 2 become 1. An item wins under "final_door" and with no objective at all. Only the
// hazard loses, and only there does the score go.
INSTANTIATE_TEST_SUITE_P(
    Cells, MapEndTest,
    ::testing::Values(
        MapEndCase{"FinalDoorUnderKiller", 'y', 1, "killer", kWonGroup, 70, 0},
        MapEndCase{"FinalDoorUnderLeaveEast", 'Y', 2, "leave_east", kWonGroup, 70, 1},
        MapEndCase{"ItemUnderFinalDoor", 'i', 0, "final_door", kWonGroup, 70, 0},
        MapEndCase{"ItemUnderNoObjective", 'I', 0, "", kWonGroup, 70, 0},
        MapEndCase{"Hazard", '%', 0, "item", kLostGroup, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No key is held here, so the loss comes from the shared cell alone and not from any action.
TEST_F(PlayerStepTest, AMonsterOnTheHerosCellLosesTheMap) {
  g.score = 30;
  AddMonster(3, kTroll, 15, 7);

  PlayerStep(g);

  EXPECT_EQ(g.mapLoopDone, 1);
  EXPECT_EQ(ScreenGroup(), kLostGroup);
  EXPECT_EQ(g.score, 0);
}

// Two wins are within reach in the same step, the item above and the edge underfoot. One bonus of
// 100 turns 10 into 110; a second equal one would leave 210.
TEST_F(PlayerStepTest, AWinEndsTheStep) {
  // A campaign whose script has no second map: the win adds its bonus and ends the
  // campaign. Standing on the west edge of a "leave_west" map must not win it again.
  g.playMode = 0;
  g.campaignDir = "camp";
  g.screenWon = "won";
  // Colours come in groups of 16 shades, so this fills the picture with shade 8 of the group that
  // stands for a won map.
  Write("camp/won.bsp", testing::ScreenFile(16 * kWonGroup + 8));
  Write("camp/local.dat", "[MAP1]\r\nobjective, leave_west\r\n[/MAP1]\r\n");
  g.objective = "leave_west";
  g.score = 10;
  PlaceHero(0, 7);
  SetCell(g, 0, 6, 'i');
  Hold({scan::kUp});

  PlayerStep(g);

  EXPECT_EQ(g.score, 110);
  EXPECT_EQ(g.mapNumber, 2);
  EXPECT_EQ(g.campaignOver, 1);
  EXPECT_EQ(g.mapLoopDone, 1);
}

// Where the hero stands under an objective, and whether that alone wins the map.
struct LeaveCase {
  const char* objective;
  int x, y;
  bool won;
};

class LeaveObjectiveTest : public ::testing::TestWithParam<LeaveCase>,
                           public testing::PlayField {};

// The edge is checked in each step even when no key is held, so standing on it is enough.
TEST_P(LeaveObjectiveTest, WinsOnTheNamedEdgeWithoutAnyKey) {
  const LeaveCase& c = GetParam();
  g.objective = c.objective;
  PlaceHero(c.x, c.y);

  PlayerStep(g);

  EXPECT_EQ(g.mapLoopDone, c.won ? 1 : 0);
  if (c.won) {
    EXPECT_EQ(ScreenGroup(), kWonGroup);
  }
}

// The map runs from 0 to 29 across and from 0 to 14 down. Each objective is tried on its own edge
// and again one cell inside it or on the opposite edge. Corners count for either edge: (29, 0)
// wins both "leave_east" and "leave_north". With "killer" even a corner wins nothing.
INSTANTIATE_TEST_SUITE_P(Edges, LeaveObjectiveTest,
                         ::testing::Values(LeaveCase{"leave_west", 0, 7, true},
                                           LeaveCase{"leave_west", 1, 7, false},
                                           LeaveCase{"leave_west", 29, 7, false},
                                           LeaveCase{"leave_east", 29, 0, true},
                                           LeaveCase{"leave_east", 28, 7, false},
                                           LeaveCase{"leave_south", 3, 14, true},
                                           LeaveCase{"leave_south", 3, 0, false},
                                           LeaveCase{"leave_north", 29, 0, true},
                                           LeaveCase{"leave_north", 0, 1, false},
                                           LeaveCase{"killer", 0, 0, false}));

TEST_F(PlayerStepTest, AStepOntoTheLeaveEdgeWinsAtTheStartOfTheNextStep) {
  g.objective = "leave_west";
  PlaceHero(1, 7);
  Hold({scan::kLeft});

  PlayerStep(g);
  EXPECT_EQ(g.mapLoopDone, 0) << "the hero has not moved yet";
  MoveMonsters(g);
  ASSERT_EQ(g.heroX, 0);
  // The turn flag and the keys are cleared by hand between the steps. With no key down, the second
  // step has nothing to act on, so the win can only come from the cell the hero now stands on.
  g.turnTaken = 0;
  g.keyState = {};
  PlayerStep(g);

  EXPECT_EQ(g.mapLoopDone, 1);
  EXPECT_EQ(ScreenGroup(), kWonGroup);
}

// --- Choosing the action ---------------------------------------------------------------

struct WalkOrderCase {
  // Listed with the expected winner buried among the others, to show that the order of the list
  // plays no part: the keys only become flags in keyState.
  std::vector<int> held;
  int16_t facing;
  int targetX, targetY;
};

class WalkOrderTest : public ::testing::TestWithParam<WalkOrderCase>,
                      public testing::PlayField {};

TEST_P(WalkOrderTest, OnlyTheFirstHeldDirectionCounts) {
  const WalkOrderCase& c = GetParam();
  for (int key : c.held) g.keyState[key] = 1;

  PlayerStep(g);

  EXPECT_EQ(g.heroFacing, c.facing);
  EXPECT_EQ(g.heroTargetX, c.targetX);
  EXPECT_EQ(g.heroTargetY, c.targetY);
  EXPECT_EQ(g.turnTaken, 1);
}

// Each row drops the winner of the row before, which spells out the order: left, right, up, down.
// Any of these directions also beats the full stop, and down beats Escape, so a player holding a
// direction does not quit.
INSTANTIATE_TEST_SUITE_P(
    Keys, WalkOrderTest,
    ::testing::Values(
        WalkOrderCase{{scan::kDown, scan::kUp, scan::kRight, scan::kLeft}, kFacingLeft, 14, 7},
        WalkOrderCase{{scan::kDown, scan::kUp, scan::kRight}, kFacingRight, 16, 7},
        WalkOrderCase{{scan::kDown, scan::kUp, scan::kPeriod}, kFacingUp, 15, 6},
        WalkOrderCase{{scan::kDown, scan::kPeriod, scan::kEsc}, kFacingDown, 15, 8}));

// Up is free, but right comes first and is blocked. The step does not fall back to the second key,
// so the hero faces the wall, stays on row 7 and keeps the turn.
TEST_F(PlayerStepTest, AWalkAgainstAWallStillTurnsTheHero) {
  g.heroFacing = kFacingDown;
  SetCell(g, 16, 7, 'w');
  Hold({scan::kRight, scan::kUp});

  PlayerStep(g);

  EXPECT_EQ(g.heroFacing, kFacingRight) << "only the first direction is tried";
  EXPECT_EQ(g.heroTargetY, 7);
  EXPECT_EQ(g.turnTaken, 0);
}

// fastMode is -1 when on and 0 when off.
struct SpeedCase {
  int key;
  int16_t before, after;
};

class SpeedKeyTest : public ::testing::TestWithParam<SpeedCase>, public testing::PlayField {};

// A speed key uses up the whole step. Left, strike, shoot, wait and Escape are all held as well,
// and none of them may act: no turn, no arrow, no frame and no end of the map.
TEST_P(SpeedKeyTest, OnlyChangesTheSpeedWhateverElseIsHeld) {
  const SpeedCase& c = GetParam();
  g.fastMode = c.before;
  g.heroFacing = kFacingUp;
  g.arrows = 3;
  Hold({c.key, scan::kLeft, scan::kSpace, scan::kS, scan::kPeriod, scan::kEsc});

  PlayerStep(g);

  EXPECT_EQ(g.fastMode, c.after);
  EXPECT_EQ(g.heroFacing, kFacingUp);
  EXPECT_EQ(g.heroTargetX, 15);
  EXPECT_EQ(g.arrows, 3);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(g.mapLoopDone, 0);
  EXPECT_EQ(Frames(), 0);
}

// Plus sets the mode instead of toggling it, so pressing it while already at -1 leaves -1.
INSTANTIATE_TEST_SUITE_P(Keys, SpeedKeyTest,
                         ::testing::Values(SpeedCase{scan::kKpPlus, 0, -1},
                                           SpeedCase{scan::kKpPlus, -1, -1},
                                           SpeedCase{scan::kKpMinus, -1, 0}));

TEST_F(PlayerStepTest, KeypadPlusWinsOverKeypadMinus) {
  Hold({scan::kKpMinus, scan::kKpPlus});
  PlayerStep(g);
  EXPECT_EQ(g.fastMode, -1);
}

// Waiting is a turn like any other for the monsters, which is why turnTaken is set although the
// target stays on the hero's own cell.
TEST_F(PlayerStepTest, TheFullStopUsesATurnWithoutMoving) {
  Hold({scan::kPeriod});

  PlayerStep(g);

  EXPECT_EQ(g.turnTaken, 1);
  EXPECT_EQ(g.heroTargetX, 15);
  EXPECT_EQ(g.heroTargetY, 7);
  EXPECT_EQ(Frames(), 0);
}

TEST_F(PlayerStepTest, NoKeyDoesNothing) {
  PlayerStep(g);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(g.mapLoopDone, 0);
  EXPECT_EQ(Frames(), 0);
}

// --- Blows, arrows and spells ----------------------------------------------------------

TEST_F(PlayerStepTest, SpaceStrikesEveryHeldDirectionUpFirst) {
  // All three cells can be broken, but only up and left are held. The cell to the right must
  // survive, which shows that a blow follows the held keys and not the hero's surroundings.
  SetCell(g, 15, 6, 'b');
  SetCell(g, 14, 7, 'B');
  SetCell(g, 16, 7, 'b');
  Hold({scan::kSpace, scan::kLeft, scan::kUp});

  PlayerStep(g);

  // These frames cover both blows. They run up first and left last, so the hero ends facing left
  // and the burst is left at 8 * 14 + 39 = 151.
  EXPECT_EQ(Frames(), 24);
  EXPECT_EQ(g.heroFacing, kFacingLeft);
  EXPECT_EQ(GetCell(g, 15, 6), ' ');
  EXPECT_EQ(GetCell(g, 14, 7), ' ');
  EXPECT_EQ(GetCell(g, 16, 7), 'b');
  EXPECT_EQ(g.burstX, 8 * 14 + 39) << "the last blow went left";
  EXPECT_EQ(g.turnTaken, 1);
  EXPECT_EQ(g.heroTargetX, 15);
}

// Space claims the step even when it has no direction to strike in, so the full stop held with it
// does not use the turn.
TEST_F(PlayerStepTest, SpaceWithoutADirectionDoesNothing) {
  Hold({scan::kSpace, scan::kPeriod});
  PlayerStep(g);
  EXPECT_EQ(Frames(), 0);
  EXPECT_EQ(g.turnTaken, 0);
}

TEST_F(PlayerStepTest, TheLastArrowIsCountedOnceForTwoShots) {
  g.arrows = 1;
  SetCell(g, 15, 8, 'w');
  SetCell(g, 16, 7, 'w');
  Hold({scan::kS, scan::kRight, scan::kDown});

  PlayerStep(g);

  // The store is checked once, before the first shot, and each shot then takes one arrow: 1 - 2 =
  // -1. Code that reads the count must therefore cope with a negative value. Down is shot before
  // right, so the hero ends facing right.
  EXPECT_EQ(g.arrows, -1);
  EXPECT_EQ(Frames(), 8) << "two shots against walls below and right";
  EXPECT_EQ(g.heroFacing, kFacingRight);
  EXPECT_EQ(g.turnTaken, 1);
}

struct EmptyStoreCase {
  const char* name;
  int key;
};

class EmptyStoreTest : public ::testing::TestWithParam<EmptyStoreCase>,
                       public testing::PlayField {};

// The shoot or spell key still claims the step when its store is empty. The held directions
// neither turn the hero nor start a walk, and no turn is lost.
TEST_P(EmptyStoreTest, DoesNothingAtAll) {
  g.heroFacing = kFacingDown;
  g.arrows = 0;
  g.magic = 0;
  Hold({GetParam().key, scan::kLeft, scan::kUp});

  PlayerStep(g);

  EXPECT_EQ(g.heroFacing, kFacingDown);
  EXPECT_EQ(g.heroTargetX, 15);
  EXPECT_EQ(g.heroTargetY, 7);
  EXPECT_EQ(g.turnTaken, 0);
  EXPECT_EQ(g.arrows, 0);
  EXPECT_EQ(g.magic, 0);
  EXPECT_EQ(GetCell(g, 14, 7), ' ');
  EXPECT_EQ(GetCell(g, 15, 6), ' ');
  EXPECT_EQ(Frames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, EmptyStoreTest,
                         ::testing::Values(EmptyStoreCase{"Arrows", scan::kS},
                                           EmptyStoreCase{"Magic", scan::kM}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStepTest, MagicRaisesABarrierOnEveryHeldSide) {
  g.magic = 1;
  Hold({scan::kM, scan::kRight, scan::kDown});

  PlayerStep(g);

  EXPECT_EQ(GetCell(g, 15, 8), '!');
  EXPECT_EQ(GetCell(g, 16, 7), '!');
  // One unit is enough for both barriers and each takes its own, so 1 becomes -1, just as with
  // arrows.
  EXPECT_EQ(g.magic, -1);
  EXPECT_EQ(g.heroFacing, kFacingRight);
  EXPECT_EQ(g.turnTaken, 1);
  EXPECT_EQ(Frames(), 0);
}

TEST_F(PlayerStepTest, AKillAddsScoreSparksOfItsOwnAtTheHero) {
  g.arrows = 1;
  AddMonster(0, kOrc, 14, 7);
  Hold({scan::kS, scan::kLeft});

  PlayerStep(g);

  EXPECT_EQ(g.score, 20);
  // 10 from the arrow, then 20 / 2 + 1 for the rise of the score, at the hero's centre
  // and not yet moved by a frame.
  EXPECT_EQ(CountEffects(73), 10 + 11);
  // Tells the hero's sparks from those at the hit by place and age. The hero's centre is at (39 +
  // 120, 43 + 56) = (159, 99), sparks start within 2 pixels of it, and a life of 30 means that no
  // frame has aged them yet.
  int atHero = 0;
  for (const Effect& e : g.effectList) {
    if (e.life == 30 && e.colour == 73 && std::abs(e.x - (39 + 8 * 15)) <= 2 &&
        std::abs(e.y - (43 + 8 * 7)) <= 2) {
      ++atHero;
    }
  }
  EXPECT_EQ(atHero, 11);
}

// --- Quitting --------------------------------------------------------------------------

TEST_F(PlayerStepTest, EscapeShrinksTheBurstOntoTheHeroAndEndsTheLoop) {
  // The two scores differ, so the test would notice if quitting put the score back to what it was
  // at the start of the map.
  g.score = 250;
  g.mapStartScore = 40;
  PlaceHero(3, 9);
  Hold({scan::kEsc});

  PlayerStep(g);

  // The shrinking burst is shown inside the step itself, before it returns. It ends at size 4,
  // switched off, on the hero's centre: (39 + 24, 43 + 72) = (63, 115).
  EXPECT_EQ(Frames(), 29);
  EXPECT_EQ(g.burstOn, 0);
  EXPECT_EQ(g.burstSize, 4);
  EXPECT_EQ(g.burstX, 39 + 8 * 3);
  EXPECT_EQ(g.burstY, 43 + 8 * 9);
  EXPECT_EQ(g.mapLoopDone, 1);
  EXPECT_EQ(g.score, 250);
  EXPECT_EQ(g.mapStartScore, 40);
  EXPECT_EQ(g.turnTaken, 0);
}

}  // namespace
}  // namespace runeward
