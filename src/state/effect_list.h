#pragma once
// The sparks' table: one-pixel particles that fly, fall and fade.

#include <array>
#include <cstdint>

namespace runeward {

inline constexpr int kEffectSlots = 50;
inline constexpr int kScoreSparkColour = 999;

struct Effect {
  float x = 0;
  float y = 0;
  int16_t life = 0;  // frames still to live; 0 = free slot
  int16_t vx = 0;    // tenths of a pixel per frame
  int16_t vy = 0;
  int16_t colour = 0;
};

using EffectList = std::array<Effect, kEffectSlots>;

}  // namespace runeward
