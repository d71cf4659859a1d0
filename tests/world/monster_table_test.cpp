/*
 * Checks how monsters are found by map cell and how step codes become cell offsets. The tests
 * write table slots directly, then compare CellFreeOfMonsters, which answers 1 or 0, with
 * MonsterAt, which gives a slot number. A slot counts by its kind; its coordinates may be stale.
 */
#include "state/monster_table.h"

#include <gtest/gtest.h>

#include "state/game.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::TestGame;

struct MonsterTableTest : ::testing::Test {
  void Place(int slot, int16_t kind, int16_t x, int16_t y) {
    g.monsterTable[slot].kind = kind;
    g.monsterTable[slot].x = x;
    g.monsterTable[slot].y = y;
  }
  TestGame t;
  Game& g = t.game;
};

TEST_F(MonsterTableTest, EmptyTableLeavesEveryCellFree) {
  // Slots are zero-filled: kind 0 at cell (0, 0) is no monster.
  EXPECT_EQ(CellFreeOfMonsters(g, 0, 0), 1);
  // 0 is also a slot number, so it takes CellFreeOfMonsters to tell an empty cell from slot 0.
  EXPECT_EQ(MonsterAt(g, 0, 0), 0);
}

TEST_F(MonsterTableTest, LiveMonstersOccupyOnlyTheirOwnCell) {
  Place(3, kOrc, 4, 7);
  Place(19, kTroll, 29, 14);
  EXPECT_EQ(CellFreeOfMonsters(g, 4, 7), 0);
  EXPECT_EQ(MonsterAt(g, 4, 7), 3);
  EXPECT_EQ(CellFreeOfMonsters(g, 29, 14), 0);
  EXPECT_EQ(MonsterAt(g, 29, 14), 19);
  // Swapped coordinates and neighbours are free.
  EXPECT_EQ(CellFreeOfMonsters(g, 7, 4), 1);
  EXPECT_EQ(CellFreeOfMonsters(g, 5, 7), 1);
  EXPECT_EQ(CellFreeOfMonsters(g, 4, 8), 1);
}

TEST_F(MonsterTableTest, KilledMonsterKeepsItsPlaceButIsIgnored) {
  Place(5, kOrc, 10, 2);
  Place(8, kTroll, 10, 2);
  // Slot 8 outranks slot 5 on this cell, so 5 is found below only if dead slots are skipped.
  g.monsterTable[8].kind = kNoMonster;
  EXPECT_EQ(CellFreeOfMonsters(g, 10, 2), 0);
  EXPECT_EQ(MonsterAt(g, 10, 2), 5);
  g.monsterTable[5].kind = kNoMonster;
  EXPECT_EQ(CellFreeOfMonsters(g, 10, 2), 1);
  EXPECT_EQ(g.monsterTable[5].x, 10);
}

TEST_F(MonsterTableTest, SeveralOnOneCellGiveTheHighestSlot) {
  Place(2, kTroll, 6, 6);
  Place(11, kOrc, 6, 6);
  // Written last but not the highest, so the order of writing cannot decide.
  Place(7, kOrc, 6, 6);
  EXPECT_EQ(MonsterAt(g, 6, 6), 11);
}

TEST(MonsterSteps, StepCodesGiveTheirChangeOfCell) {
  struct Case {
    int step, dx, dy;
  };
  // Codes that name no step, here -1, 5 and 256, change neither coordinate.
  for (Case c : {Case{kStepLeft, -1, 0}, Case{kStepRight, 1, 0}, Case{kStepUp, 0, -1},
                 Case{kStepDown, 0, 1}, Case{kStepNone, 0, 0}, Case{-1, 0, 0}, Case{5, 0, 0},
                 Case{256, 0, 0}}) {
    EXPECT_EQ(DirectionDX(c.step), c.dx) << "step " << c.step;
    EXPECT_EQ(DirectionDY(c.step), c.dy) << "step " << c.step;
  }
}

}  // namespace
}  // namespace runeward
