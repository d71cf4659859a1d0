#pragma once
// Sound as the game keeps it: 16-bit mono samples at one rate.

#include <cstdint>
#include <vector>

namespace runeward::audio {

inline constexpr int kSampleRate = 44100;  // mono, 16-bit everywhere in the game

struct Pcm {
  std::vector<int16_t> samples;  // at kSampleRate
};

}  // namespace runeward::audio
