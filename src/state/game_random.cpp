/*
 * Seeds and draws from the Game's generator; RandomBetween(g, 20, 6) gives 6 to 25.
 */
#include "state/game_random.h"

#include "state/game.h"

namespace runeward {

void Randomize(Game& g) {
  g.random.Randomize(g.fixedSeed ? *g.fixedSeed : g.host.SecondsSinceMidnight());
}

int RandomBelow(Game& g, int n) { return g.random.Below(n); }

int RandomBetween(Game& g, int n, int base) { return RandomBelow(g, n) + base; }

}  // namespace runeward
