#include "flow/player.h"

#include "state/game_sounds.h"
#include "flow/map_change.h"
#include "state/map_grid.h"
#include "screens/keys_screen.h"
#include "flow/restart.h"
#include "graphics/keyboard.h"
#include "world/combat.h"
#include "state/monster_table.h"
#include "world/play_frame.h"
#include "world/sparks.h"

namespace runeward {

namespace {

using audio::Sound;

constexpr char kFloor = ' ';

struct Direction {
  int key;
  int16_t facing;
  int dx, dy;
};

constexpr Direction kUp{scan::kUp, kFacingUp, 0, -1};
constexpr Direction kDown{scan::kDown, kFacingDown, 0, 1};
constexpr Direction kLeft{scan::kLeft, kFacingLeft, -1, 0};
constexpr Direction kRight{scan::kRight, kFacingRight, 1, 0};

// Blows, arrows and spells take every held direction in this order.
constexpr Direction kAttackOrder[] = {kUp, kDown, kLeft, kRight};
// A walk takes only the first held direction in this order.
constexpr Direction kWalkOrder[] = {kLeft, kRight, kUp, kDown};

using Attack = void (*)(Game&, int, int);

bool HeldDirection(const Game& g) {
  for (const Direction& d : kAttackOrder) {
    if (KeyHeld(g, d.key)) return true;
  }
  return false;
}

void AttackEveryHeldDirection(Game& g, Attack attack) {
  for (const Direction& d : kAttackOrder) {
    if (!KeyHeld(g, d.key)) continue;
    g.heroFacing = d.facing;
    attack(g, g.heroX + d.dx, g.heroY + d.dy);
  }
}

// Pick-ups and doors of the neighbour the hero moves against, then the step onto it
// when it is floor and free. Gives true when the map was won or lost.
bool ActTowards(Game& g, const Direction& d) {
  g.heroFacing = d.facing;
  const int nx = g.heroX + d.dx;
  const int ny = g.heroY + d.dy;
  switch (CellCode(g, nx, ny)) {
    case 'k':
      g.keys += 1;
      SetCell(g, nx, ny, kFloor);
      PlaySound(g, Sound::kKey);
      break;
    case 'd':
      if (g.keys > 0) {
        g.keys -= 1;
        SetCell(g, nx, ny, kFloor);
        PlaySound(g, Sound::kDoor);
      }
      break;
    case 'a':
      g.arrows += 3;
      SetCell(g, nx, ny, kFloor);
      PlaySound(g, Sound::kArrows);
      break;
    case 'j':
      g.score += 20;
      SetCell(g, nx, ny, kFloor);
      PlaySound(g, Sound::kTreasure20);
      break;
    case '$':
      g.score += 10;
      SetCell(g, nx, ny, kFloor);
      PlaySound(g, Sound::kTreasure10);
      break;
    case 'm':
      g.magic += 2;
      SetCell(g, nx, ny, kFloor);
      PlaySound(g, Sound::kMagic);
      break;
    case 'y':
      if (g.keys > 0) {
        g.keys -= 1;
        PlaySound(g, Sound::kFinalDoor);
        WinMap(g);
        return true;
      }
      break;
    case 'i':
      PlaySound(g, Sound::kItem);
      WinMap(g);
      return true;
    case '%':
      PlaySound(g, Sound::kHazard);
      LoseMap(g);
      return true;
    default:
      break;
  }
  // A pick-up has just turned the cell into floor, so the hero walks onto it at once.
  const bool free = CellFreeOfMonsters(g, nx, ny) == 1;
  if (GetCell(g, nx, ny) == kFloor && free) {
    g.heroTargetX = static_cast<int16_t>(nx);
    g.heroTargetY = static_cast<int16_t>(ny);
    g.turnTaken = 1;
    PlaySound(g, Sound::kStep);
  }
  return false;
}

// The burst shrinks onto the hero, then the play loop ends.
void QuitMap(Game& g) {
  PlaySound(g, Sound::kLeave);
  g.burstX = static_cast<int16_t>(CellMiddleX(g.heroX));
  g.burstY = static_cast<int16_t>(CellMiddleY(g.heroY));
  g.burstOn = 1;
  for (int size = 32; size >= 4; --size) {
    g.burstSize = static_cast<int16_t>(size);
    DrawPlayFrame(g);
  }
  g.burstOn = 0;
  g.mapLoopDone = 1;
  g.mapEnd = MapEnd::kLeft;
}

// Carries out the one action the held keys ask for. Gives true when the map was won
// or lost.
bool DoAction(Game& g) {
  if (KeyHeld(g, scan::kKpPlus)) {
    g.fastMode = -1;
  } else if (KeyHeld(g, scan::kKpMinus)) {
    g.fastMode = 0;
  } else if (KeyHeld(g, scan::kSpace)) {
    AttackEveryHeldDirection(g, Strike);
  } else if (KeyHeld(g, scan::kS)) {
    if (g.arrows > 0) AttackEveryHeldDirection(g, ShootArrow);
  } else if (KeyHeld(g, scan::kM)) {
    if (g.magic > 0) {
      AttackEveryHeldDirection(g, CastMagic);
    } else if (HeldDirection(g)) {
      PlaySoundOncePerPress(g, Sound::kSpellFail);
    }
  } else {
    for (const Direction& d : kWalkOrder) {
      if (KeyHeld(g, d.key)) return ActTowards(g, d);
    }
    if (KeyHeld(g, scan::kPeriod)) {
      g.turnTaken = 1;
    } else if (KeyHeld(g, scan::kEsc)) {
      QuitMap(g);
    } else if (KeyHeld(g, scan::kBackspace)) {
      return AskRestart(g);
    } else if (KeyHeld(g, kKeysScreenKey)) {
      ShowKeysScreen(g);
    }
  }
  return false;
}

// Wins the map when the hero stands on the edge the objective names.
bool LeaveObjectiveMet(const Game& g) {
  return (g.objective == "leave_west" && g.heroX == 0) ||
         (g.objective == "leave_east" && g.heroX == kMapWidth - 1) ||
         (g.objective == "leave_south" && g.heroY == kMapHeight - 1) ||
         (g.objective == "leave_north" && g.heroY == 0);
}

}  // namespace

void PlayerStep(Game& g) {
  const int16_t startScore = g.score;
  g.heroTargetX = g.heroX;
  g.heroTargetY = g.heroY;

  // Once the map has been won or lost, the rest of the step belongs to the old map.
  if (DoAction(g)) return;

  if (CellFreeOfMonsters(g, g.heroX, g.heroY) != 1) {
    PlaySound(g, Sound::kCaught);
    LoseMap(g);
    return;
  }

  if (g.score > startScore) {
    const int sparks = (g.score - startScore) / 2 + 1;
    for (int i = 0; i < sparks; ++i) {
      EmitEffect(g, CellMiddleX(g.heroX), CellMiddleY(g.heroY), kScoreSparkColour);
    }
  }

  if (LeaveObjectiveMet(g)) WinMap(g);
}

}  // namespace runeward
