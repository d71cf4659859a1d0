#pragma once
// The monsters of the current map: 20 slots of eight signed 16-bit fields.

#include <array>
#include <cstdint>

namespace runeward {

inline constexpr int kMonsterSlots = 20;

enum MonsterKind : int16_t { kNoMonster = 0, kOrc = 1, kTroll = 2 };

// Facing codes, shared with the hero; they order the sprite tiles.
enum Facing : int16_t { kFacingDown = 0, kFacingLeft = 1, kFacingUp = 2, kFacingRight = 3 };

// Step codes of a monster's direction.
enum Step : int16_t { kStepLeft = 0, kStepRight = 1, kStepUp = 2, kStepDown = 3, kStepNone = 4 };

struct Monster {
  int16_t kind = 0;
  int16_t x = 0;
  int16_t y = 0;
  int16_t facing = 0;
  int16_t walking = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t direction = 0;
};

using MonsterTable = std::array<Monster, kMonsterSlots>;

struct Game;
// 1 when no live monster stands on the cell, else 0.
int16_t CellFreeOfMonsters(const Game& g, int x, int y);
// The highest slot of a live monster on the cell, 0 when there is none.
int16_t MonsterAt(const Game& g, int x, int y);
int16_t DirectionDX(int step);
int16_t DirectionDY(int step);

}  // namespace runeward
