/*
 * Finds monsters by scanning the table for a cell, and turns step codes into cell offsets.
 */
#include "state/monster_table.h"

#include "state/game.h"

namespace runeward {

int16_t CellFreeOfMonsters(const Game& g, int x, int y) {
  for (const Monster& m : g.monsterTable) {
    if (m.kind != kNoMonster && m.x == x && m.y == y) return 0;
  }
  return 1;
}

// Slot 0 can hold a monster too, so a result of 0 is ambiguous until CellFreeOfMonsters has
// returned 0.
int16_t MonsterAt(const Game& g, int x, int y) {
  int16_t slot = 0;
  for (int i = 0; i < kMonsterSlots; ++i) {
    const Monster& m = g.monsterTable[i];
    if (m.kind != kNoMonster && m.x == x && m.y == y) slot = static_cast<int16_t>(i);
  }
  return slot;
}

int16_t DirectionDX(int step) {
  if (step == kStepLeft) return -1;
  if (step == kStepRight) return 1;
  return 0;
}

int16_t DirectionDY(int step) {
  if (step == kStepUp) return -1;
  if (step == kStepDown) return 1;
  return 0;
}

}  // namespace runeward
