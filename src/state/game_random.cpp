#include "state/game_random.h"

#include "state/game.h"

namespace runeward {

void Randomize(Game& g) {
  g.random.Randomize(g.fixedSeed ? *g.fixedSeed : g.host.SecondsSinceMidnight());
}

int RandomBelow(Game& g, int n) {
  // The floor, without the library's call: the rain takes a number for every cell of
  // every frame. Truncation, one lower for a negative value with a fraction.
  const double v = g.random.RandomUnit() * n;
  const int truncated = static_cast<int>(v);
  return v < truncated ? truncated - 1 : truncated;
}

int RandomBetween(Game& g, int n, int base) { return RandomBelow(g, n) + base; }

}  // namespace runeward
