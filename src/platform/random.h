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

}  // namespace runeward
