#include "audio/effect_variants.h"

namespace runeward::audio {

namespace {

// Pitches of -0.75, 0, +0.5 and +1 semitone, 0 to 1 dB apart: a step on another stone,
// a blow from another angle.
constexpr EffectStyle kVaried[] = {
    {EffectStyle::kOriginalRate, EffectStyle::kOriginalGain, false},
    {69433, 230, false},
    {62757, 256, false},
    {67456, 243, false},
};
constexpr EffectStyle kPlain[] = {{}};
constexpr EffectStyle kJingle[] = {{EffectStyle::kOriginalRate, EffectStyle::kOriginalGain, true}};

}  // namespace

std::span<const EffectStyle> VariantsOf(Sound sound) {
  switch (sound) {
    case Sound::kStep:
    case Sound::kBlow:
    case Sound::kBlowBlock:
    case Sound::kBlowOrc:
    case Sound::kBlowTroll: return kVaried;
    case Sound::kMapWon:
    case Sound::kMapLost:
    case Sound::kHighScore: return kJingle;
    default: return kPlain;
  }
}

EffectStyle EffectVariants::Next(Sound sound) {
  const std::span<const EffectStyle> variants = VariantsOf(sound);
  const auto s = static_cast<size_t>(sound);
  const uint32_t count = played_[s]++;
  if (variants.size() < 2 || count == 0) return variants[0];  // the first as written
  // A hash of the count picks one of the variants other than the last.
  const uint32_t hash = (count * 2654435761u) >> 16;
  const auto others = static_cast<uint32_t>(variants.size() - 1);
  last_[s] = static_cast<uint8_t>((last_[s] + 1 + hash % others) % variants.size());
  return variants[last_[s]];
}

}  // namespace runeward::audio
