#pragma once
// How each effect is played: the steps and the blows, heard again and again, in one of a
// few variants each (a little higher or lower, louder or softer), so that no two in a
// row sound the same; and the jingles with the music making way for them. The variant
// comes from a count kept on the audio side, never from the game's random numbers, so
// that the game plays the same with the sound on or off.

#include <array>
#include <cstdint>
#include <span>

#include "audio/mixer.h"
#include "state/sound.h"

namespace runeward::audio {

// The variants of a sound; the first is its samples as they are.
std::span<const EffectStyle> VariantsOf(Sound sound);

class EffectVariants {
 public:
  // The style of the sound's next play.
  EffectStyle Next(Sound sound);

 private:
  std::array<uint32_t, kSoundCount> played_{};
  std::array<uint8_t, kSoundCount> last_{};
};

}  // namespace runeward::audio
