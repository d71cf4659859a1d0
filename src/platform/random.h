#pragma once
// The random generator. The game seeds it with the clock (or a fixed seed for repeatable
// runs) and draws uniform values in [0, 1); every random choice is built on RandomBelow.

#include <cstdint>

namespace runeward {

class Random {
 public:
  void Randomize(double seed);
  // The whole part of RandomUnit() * n, as RandomBelow gives it. (Inline: the rain draws
  // one for every cell of every frame.)
  int Below(int n) {
    // The floor, without the library's call: truncation, one lower for a negative value
    // with a fraction.
    const double v = RandomUnit() * n;
    const int truncated = static_cast<int>(v);
    if (n > 0) return truncated;  // v >= 0: truncation is the floor
    return v < truncated ? truncated - 1 : truncated;
  }
  // A uniform value in [0, 1).
  double RandomUnit() {
    // 53 random bits give every double in [0, 1) on the 2^-53 grid.
    return static_cast<double>(Next(state_) >> 11) * 0x1.0p-53;
  }

 private:
  // SplitMix64: small, fast and well mixed; good enough for a game's dice.
  static uint64_t Next(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace runeward
