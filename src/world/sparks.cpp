/*
 * Keeps sparks in the fixed slots of the game's effect list, where a life of 0 marks a free slot.
 * Emitting fills the first free one, and each advance moves the live ones and counts their lives
 * down until the slots can be reused. Speeds are in tenths of a pixel per advance.
 */
#include "world/sparks.h"

#include <cmath>

#include "state/game.h"
#include "state/game_random.h"

namespace runeward {

namespace {

// Score sparks are drawn in this colour and aim at the middle of the score's digits.
constexpr int16_t kScoreSparkDrawColour = 73;
constexpr double kScoreTargetX = 17;
constexpr double kScoreTargetY = 109;
constexpr int16_t kScoreSparkLife = 30;
constexpr int16_t kGravity = 2;

// Nearest integer, halves to the even neighbour (the default rounding mode).
int16_t RoundSpeed(double v) { return static_cast<int16_t>(std::nearbyint(v)); }

}  // namespace

void EmitEffect(Game& g, int px, int py, int colour) {
  Effect* slot = nullptr;
  for (Effect& e : g.effectList) {
    if (e.life == 0) {
      slot = &e;
      break;
    }
  }
  // Returning before any draw leaves the random generator where it was.
  if (slot == nullptr) return;  // a full list drops the spark

  Effect& e = *slot;
  e.x = static_cast<float>(px);
  e.y = static_cast<float>(py);
  e.vx = static_cast<int16_t>(RandomBelow(g, 51) - 25);
  e.vy = static_cast<int16_t>(RandomBelow(g, 51) - 25);
  e.colour = static_cast<int16_t>(colour);
  e.life = static_cast<int16_t>(RandomBelow(g, 10) + 10);

  // The three draws above are made for score sparks too, so these take seven in all.
  if (colour == kScoreSparkColour) {
    e.x += static_cast<float>(RandomBelow(g, 5) - 2);
    e.y += static_cast<float>(RandomBelow(g, 5) - 2);
    e.colour = kScoreSparkDrawColour;
    const double x = px;
    const double y = py;
    // From px 117 with a draw of 5: (-100 / 3 + 0) * 1.2 gives -40, four pixels left per advance.
    e.vx = RoundSpeed(((kScoreTargetX - x) / 3 + RandomBelow(g, 11) - 5) * 1.2);
    e.vy = RoundSpeed((kScoreTargetY - y) / 3 - (x - kScoreTargetX) / 9 + RandomBelow(g, 11) - 5);
    e.life = kScoreSparkLife;
  }
}

void AdvanceEffects(Game& g) {
  for (Effect& e : g.effectList) {
    if (e.life <= 0) continue;
    e.life -= 1;
    e.x += static_cast<float>(e.vx) / 10.0f;
    e.y += static_cast<float>(e.vy) / 10.0f;
    // Added after the move, so the first move uses the emitted speed.
    e.vy = static_cast<int16_t>(e.vy + kGravity);
  }
}

void ClearEffects(Game& g) {
  for (Effect& e : g.effectList) e.life = 0;
}

int LiveEffects(const Game& g) {
  int live = 0;
  for (const Effect& e : g.effectList) {
    if (e.life > 0) ++live;
  }
  return live;
}

}  // namespace runeward
