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
// excess is bent smoothly (the slope starts at 1 and falls) towards full scale, which it
// never reaches. Whole numbers only, so every platform mixes the same samples.
int16_t Limited(int32_t sample) {
  constexpr int32_t kKnee = 24576;  // three quarters of full scale
  constexpr int32_t kRoom = 32767 - kKnee;
  const int32_t size = sample < 0 ? -sample : sample;
  if (size <= kKnee) return static_cast<int16_t>(sample);
  const int64_t over = size - kKnee;
  const auto bent = static_cast<int32_t>(kKnee + kRoom * over / (over + kRoom));
  return static_cast<int16_t>(sample < 0 ? -bent : bent);
}

}  // namespace

void Mixer::Play(std::span<const int16_t> effect) {
  if (effect.empty()) return;
  Voice* chosen = &voices_[0];
  for (Voice& voice : voices_) {
    if (voice.at >= voice.samples.size()) {
      chosen = &voice;
      break;
    }
    if (voice.at > chosen->at) chosen = &voice;
  }
  *chosen = Voice{effect, 0};
}

void Mixer::SetMusic(std::span<const int16_t> tune, size_t loopStart) {
  const bool same = tune.data() == music_.data() && tune.size() == music_.size();
  musicLoop_ = loopStart < tune.size() ? loopStart : 0;
  if (same) return;
  music_ = tune;
  musicAt_ = 0;
}

void Mixer::Render(std::span<int16_t> out) {
  const int32_t soundGain = Gain(volumes_.sound, volumes_.muted);
  const int32_t musicGain = Gain(volumes_.music, volumes_.muted);
  constexpr size_t kChunk = 256;
  std::array<int32_t, kChunk> sum{};
  for (size_t start = 0; start < out.size(); start += kChunk) {
    const size_t n = std::min(kChunk, out.size() - start);
    std::fill(sum.begin(), sum.begin() + static_cast<ptrdiff_t>(n), 0);
    if (!music_.empty()) {
      for (size_t i = 0; i < n; ++i) {
        if (musicAt_ >= music_.size()) musicAt_ = musicLoop_;
        sum[i] += music_[musicAt_++] * musicGain;
      }
    }
    for (Voice& voice : voices_) {
      const size_t left = voice.samples.size() - std::min(voice.at, voice.samples.size());
      const size_t count = std::min(n, left);
      for (size_t i = 0; i < count; ++i) sum[i] += voice.samples[voice.at + i] * soundGain;
      voice.at += count;
    }
    for (size_t i = 0; i < n; ++i) {
      out[start + i] = Limited(sum[i] / 256);
    }
  }
}

size_t Mixer::VoicesPlaying() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.at < v.samples.size();
  }));
}

}  // namespace runeward::audio
