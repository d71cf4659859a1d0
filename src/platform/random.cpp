/*
 * Restarts the sequence from the seed's exact bits, so equal seeds repeat the same draws.
 */
#include "platform/random.h"

#include <cstring>

namespace runeward {

void Random::Randomize(double seed) {
  uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = bits ^ 0x853c49e6748fea9bULL;
  Next(state_);
}

}  // namespace runeward
