#pragma once
// The random generator. The game seeds it with the clock (or a fixed seed for repeatable
// runs) and draws uniform values in [0, 1); every random choice is built on RandomBelow.

#include <cstdint>

namespace runeward {

class Random {
 public:
  void Randomize(double seed);
  // A uniform value in [0, 1).
  double RandomUnit();

 private:
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

struct Game;
// Seed from the clock, or from the fixed seed of the command line when one was given.
void Randomize(Game& g);
// The whole part of RandomUnit * n: 0 .. n - 1.
int RandomBelow(Game& g, int n);
// RandomBelow(n) + base.
int RandomBetween(Game& g, int n, int base);

}  // namespace runeward
