#include "world/monster_movement.h"

#include <array>
#include <cstdlib>

#include "state/game_sounds.h"
#include "state/map_grid.h"
#include "state/game_random.h"
#include "world/play_frame.h"

namespace runeward {

namespace {

constexpr int kAnimationSteps = 8;

// What one pass keeps per slot.
struct PassState {
  std::array<int16_t, kMonsterSlots> stepping{};
  std::array<int16_t, kMonsterSlots> arrived{};
};

int TargetX(const Monster& m, int step) { return m.x + DirectionDX(step); }
int TargetY(const Monster& m, int step) { return m.y + DirectionDY(step); }

// A monster may step onto a blank cell that no live monster holds.
bool StepAllowed(const Game& g, const Monster& m, int step) {
  if (step == kStepNone) return false;
  const int x = TargetX(m, step);
  const int y = TargetY(m, step);
  return GetCell(g, x, y) == ' ' && CellFreeOfMonsters(g, x, y) == 1;
}

int HorizontalTowards(int from, int to) {
  if (from < to) return kStepRight;
  if (from > to) return kStepLeft;
  return kStepNone;
}

int VerticalTowards(int from, int to) {
  if (from < to) return kStepDown;
  if (from > to) return kStepUp;
  return kStepNone;
}

// An orc picks one of the four steps or none at random.
int DecideOrc(Game& g, const Monster& m, int16_t& stepping) {
  const int d = RandomBelow(g, 5);
  if (d != kStepNone && StepAllowed(g, m, d)) stepping = 1;
  return d;
}

// A troll steps towards the hero along the axis on which he is farther away (vertical
// on a tie), tries the other axis when that step is barred, and rests now and then.
int DecideTroll(Game& g, const Monster& m, int16_t& stepping) {
  const int ax = std::abs(g.heroX - m.x);
  const int ay = std::abs(g.heroY - m.y);
  int d;
  if (ay < ax) {
    d = HorizontalTowards(m.x, g.heroX);
    if (!StepAllowed(g, m, d)) d = VerticalTowards(m.y, g.heroY);
  } else {
    d = VerticalTowards(m.y, g.heroY);
    if (d == kStepNone || !StepAllowed(g, m, d)) d = HorizontalTowards(m.x, g.heroX);
  }
  if (StepAllowed(g, m, d)) stepping = 1;
  if (RandomBelow(g, 3) == 0) {
    d = kStepNone;
    stepping = 0;
  }
  return d;
}

// Of exactly two monsters heading for one cell, the one decided later gives way.
void GiveWayOnClash(Game& g, Monster& m) {
  const int tx = TargetX(m, m.direction);
  const int ty = TargetY(m, m.direction);
  int count = 0;
  for (const Monster& other : g.monsterTable) {
    if (other.kind == kNoMonster) continue;
    if (TargetX(other, other.direction) == tx && TargetY(other, other.direction) == ty) {
      ++count;
    }
  }
  if (count == 2) m.direction = kStepNone;
}

void Decide(Game& g, PassState& pass) {
  for (int q = 0; q < kMonsterSlots; ++q) {
    Monster& m = g.monsterTable[q];
    if (m.kind == kNoMonster) continue;
    pass.stepping[q] = 0;
    int d = m.direction;
    if (m.kind == kOrc) d = DecideOrc(g, m, pass.stepping[q]);
    else if (m.kind == kTroll) d = DecideTroll(g, m, pass.stepping[q]);
    m.direction = static_cast<int16_t>(d);
    GiveWayOnClash(g, m);
    pass.arrived[q] = 0;
  }
}

// One pixel of every monster's step. A step left or up enters the new cell on the first
// pixel; a step right or down only at the completion.
void AnimateMonsters(Game& g, PassState& pass, int s) {
  for (int q = 0; q < kMonsterSlots; ++q) {
    Monster& m = g.monsterTable[q];
    if (m.kind == kNoMonster) continue;
    const bool stepping = pass.stepping[q] == 1;
    switch (m.direction) {
      case kStepLeft:
        m.facing = kFacingLeft;
        if (stepping) {
          m.walking = 1;
          m.offsetX = static_cast<int16_t>(7 - s);
          if (s == 0) m.x -= 1;
        }
        break;
      case kStepRight:
        m.facing = kFacingRight;
        if (stepping) {
          m.walking = 1;
          m.offsetX = static_cast<int16_t>(s);
          if (s == kAnimationSteps - 1) pass.arrived[q] = 1;
        }
        break;
      case kStepUp:
        m.facing = kFacingUp;
        if (stepping) {
          m.walking = 1;
          m.offsetY = static_cast<int16_t>(7 - s);
          if (s == 0) m.y -= 1;
        }
        break;
      case kStepDown:
        m.facing = kFacingDown;
        if (stepping) {
          m.walking = 1;
          m.offsetY = static_cast<int16_t>(s);
          if (s == kAnimationSteps - 1) pass.arrived[q] = 2;
        }
        break;
      default:
        break;
    }
  }
}

// One pixel of the hero's walk; a step left or up has already moved his cell.
void AnimateHero(Game& g, int startX, int startY, int s) {
  const bool last = s == kAnimationSteps - 1;
  if (g.heroTargetX < startX) {
    g.heroOffsetX = static_cast<int16_t>(7 - s);
  } else if (g.heroTargetX > startX) {
    g.heroOffsetX = static_cast<int16_t>(last ? 0 : s + 1);
    if (last) g.heroX += 1;
  }
  if (g.heroTargetY < startY) {
    g.heroOffsetY = static_cast<int16_t>(7 - s);
  } else if (g.heroTargetY > startY) {
    g.heroOffsetY = static_cast<int16_t>(last ? 0 : s + 1);
    if (last) g.heroY += 1;
  }
  g.heroWalking = 1;
}

void Complete(Game& g, const PassState& pass) {
  for (int q = 0; q < kMonsterSlots; ++q) {
    Monster& m = g.monsterTable[q];
    m.walking = 0;
    m.offsetX = 0;
    m.offsetY = 0;
    if (pass.arrived[q] == 1) m.x += 1;
    if (pass.arrived[q] == 2) m.y += 1;
  }
}

bool AnyMonsterLeft(const Game& g) {
  for (const Monster& m : g.monsterTable) {
    if (m.kind != kNoMonster) return true;
  }
  return false;
}

}  // namespace

TurnEnd MonstersTakeTurn(Game& g) {
  const int startX = g.heroX;
  const int startY = g.heroY;
  if (g.heroTargetX < g.heroX) g.heroX -= 1;
  if (g.heroTargetY < g.heroY) g.heroY -= 1;
  g.delayDivisor = g.turnDelayDivisor;

  PassState pass;
  Decide(g, pass);

  const bool heroWalks = startX != g.heroTargetX || startY != g.heroTargetY;
  for (int s = 0; s < kAnimationSteps; ++s) {
    AnimateMonsters(g, pass, s);
    if (heroWalks) AnimateHero(g, startX, startY, s);
    // Fast mode shows every other step.
    if (g.fastMode == 0 || s % 2 == 0) DrawPlayFrame(g);
    g.heroWalking = 0;
  }

  Complete(g, pass);

  if (CellFreeOfMonsters(g, g.heroX, g.heroY) == 0) return TurnEnd::kHeroCaught;
  if (!AnyMonsterLeft(g) && g.objective == "killer") return TurnEnd::kAllKilled;
  return TurnEnd::kPlayOn;
}

}  // namespace runeward
