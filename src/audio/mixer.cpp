#include "audio/mixer.h"

#include <algorithm>

namespace runeward::audio {

namespace {

// Gains in 1/256: a volume of 100 percent is 256.
int32_t Gain(int percent, bool muted) {
  if (muted) return 0;
  return std::clamp(percent, 0, 100) * 256 / 100;
}

// Loud moments (a jingle over the tune and a blow at once) would otherwise be cut flat at
// full scale, which crackles. Up to the knee a sample passes unchanged; above it the
// excess is bent smoothly (the slope starts at 1 and falls) towards a ceiling 1.5 dB
// under full scale, which it never reaches, so that even the peaks between samples stay
// under -1 dB when a player's device converts them.
int16_t Limited(int32_t sample) {
  constexpr int32_t kKnee = 19661;     // 0.6 of full scale, -4.4 dB
  constexpr int32_t kCeiling = 27525;  // 0.84, -1.5 dB
  constexpr int32_t kRoom = kCeiling - kKnee;
  const int32_t size = sample < 0 ? -sample : sample;
  if (size <= kKnee) return static_cast<int16_t>(sample);
  const int64_t over = size - kKnee;
  const auto bent = static_cast<int32_t>(kKnee + kRoom * over / (over + kRoom));
  return static_cast<int16_t>(sample < 0 ? -bent : bent);
}

}  // namespace

void Mixer::Play(std::span<const int16_t> effect, const EffectStyle& style) {
  if (effect.empty()) return;
  Voice* chosen = &voices_[0];
  for (Voice& voice : voices_) {
    if (!voice.Playing()) {
      chosen = &voice;
      break;
    }
    if (voice.at > chosen->at) chosen = &voice;
  }
  *chosen = Voice{effect, 0, style};
  if (style.ducksMusic && style.rate > 0) {
    const uint64_t length = (static_cast<uint64_t>(effect.size()) << 16) / static_cast<uint64_t>(style.rate);
    duckLeft_ = std::max(duckLeft_, length);
  }
}

void Mixer::StartMusic(std::span<const int16_t> tune, size_t loopStart) {
  const size_t loop = loopStart < tune.size() ? loopStart : 0;
  if (music_.samples.empty()) {
    music_ = {tune, loop, 0};  // out of silence: the tune's own start
    return;
  }
  fading_ = music_;
  music_ = {tune, loop, 0};
  fadeLeft_ = kCrossfadeSamples;
}

void Mixer::SetMusic(std::span<const int16_t> tune, size_t loopStart) {
  auto same = [&](const Music& music) {
    return tune.data() == music.samples.data() && tune.size() == music.samples.size();
  };
  const size_t loop = loopStart < tune.size() ? loopStart : 0;
  if (fadeLeft_ > 0) {
    changePending_ = !same(music_);
    if (changePending_) pending_ = {tune, loop, 0};
    else music_.loop = loop;
    return;
  }
  if (same(music_)) {
    music_.loop = loop;
    return;
  }
  StartMusic(tune, loop);
}

void Mixer::Render(std::span<int16_t> out) {
  const int32_t soundGain = Gain(volumes_.sound, volumes_.muted);
  const int32_t musicGain = Gain(volumes_.music, volumes_.muted);
  constexpr size_t kChunk = 256;
  std::array<int32_t, kChunk> sum{};
  for (size_t start = 0; start < out.size(); start += kChunk) {
    const size_t n = std::min(kChunk, out.size() - start);
    std::fill(sum.begin(), sum.begin() + static_cast<ptrdiff_t>(n), 0);
    for (size_t i = 0; i < n; ++i) {
      if (fadeLeft_ == 0 && changePending_) {
        changePending_ = false;
        StartMusic(pending_.samples, pending_.loop);
      }
      if (duckLeft_ > 0) {
        --duckLeft_;
        duck_ = std::max(kDuckedGain, duck_ - kDuckDownStep);
      } else {
        duck_ = std::min(65536, duck_ + kDuckUpStep);
      }
      int64_t music = 0;
      if (fadeLeft_ > 0) {
        // Linear: the sum of the two gains is always whole.
        const int64_t in = kCrossfadeSamples - fadeLeft_;
        if (!music_.samples.empty()) music += music_.Next() * in;
        if (!fading_.samples.empty()) music += fading_.Next() * int64_t{fadeLeft_};
        music /= kCrossfadeSamples;
        if (--fadeLeft_ == 0) fading_ = {};
      } else if (!music_.samples.empty()) {
        music = music_.Next();
      }
      sum[i] = static_cast<int32_t>(music * musicGain * duck_ / 65536);
    }
    for (Voice& voice : voices_) {
      const EffectStyle& style = voice.style;
      const int32_t gain = soundGain * style.gain / EffectStyle::kOriginalGain;
      for (size_t i = 0; i < n && voice.Playing(); ++i) {
        const size_t whole = static_cast<size_t>(voice.at >> 16);
        int32_t sample = voice.samples[whole];
        if (const auto part = static_cast<int32_t>(voice.at & 0xFFFF); part != 0) {
          const int32_t next = whole + 1 < voice.samples.size() ? voice.samples[whole + 1] : 0;
          sample += static_cast<int32_t>(int64_t{next - sample} * part / 65536);
        }
        sum[i] += sample * gain;
        voice.at += static_cast<uint64_t>(style.rate);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      out[start + i] = Limited(sum[i] / 256);
    }
  }
}

size_t Mixer::VoicesPlaying() const {
  return static_cast<size_t>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.Playing(); }));
}

}  // namespace runeward::audio
