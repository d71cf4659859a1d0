#include "platform/random.h"

#include <cstring>

namespace runeward {

namespace {
// SplitMix64: small, fast and well mixed; good enough for a game's dice.
uint64_t NextState(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Randomize(double seed) {
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = bits ^ 0x853c49e6748fea9bULL;
  NextState(state_);
}

double Random::RandomUnit() {
  // 53 random bits give every double in [0, 1) on the 2^-53 grid.
  return static_cast<double>(NextState(state_) >> 11) * 0x1.0p-53;
}

}  // namespace runeward
