#include "platform/random.h"

#include <cstring>

#include "flow/game.h"

namespace runeward {

void Random::Randomize(double seed) {
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = bits ^ 0x853c49e6748fea9bULL;
  Next(state_);
}

void Randomize(Game& g) {
  g.random.Randomize(g.fixedSeed ? *g.fixedSeed : g.host.SecondsSinceMidnight());
}

int RandomBelow(Game& g, int n) { return g.random.Below(n); }

int RandomBetween(Game& g, int n, int base) { return RandomBelow(g, n) + base; }

}  // namespace runeward
