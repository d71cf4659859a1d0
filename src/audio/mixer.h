#pragma once
// The mixer: a few voices of effects over one music stream, rendered on demand into a
// buffer of 16-bit mono samples at the game's one rate. It only reads the samples it is
// given, which must stay in place while they play; it allocates nothing while it
// renders, so an audio thread may call it. Whole numbers only, so that every platform
// mixes the same samples.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace runeward::audio {

struct Volumes {
  int sound = 100;  // percent, 0 to 100, for the effects
  int music = 100;  // percent, 0 to 100, for the music
  bool muted = false;

  bool operator==(const Volumes&) const = default;
};

// How one effect is played: its samples as they are, or a little higher or lower and
// louder or softer (a variant), and whether the music makes way for it.
struct EffectStyle {
  static constexpr int32_t kOriginalRate = 65536;  // samples of the effect a sample, in 1/65536
  static constexpr int32_t kOriginalGain = 256;    // in 1/256
  int32_t rate = kOriginalRate;
  int32_t gain = kOriginalGain;
  bool ducksMusic = false;  // a jingle: the music falls by kDuckDecibels while it plays

  bool operator==(const EffectStyle&) const = default;
};

class Mixer {
 public:
  // Effects heard at once; a new one takes the place of the one that has played longest.
  static constexpr size_t kVoices = 16;
  // A change of tune: the old one fades out as the new one fades in, in 150 ms.
  static constexpr int32_t kCrossfadeSamples = 6615;
  // The music under a jingle: 10 dB down within 40 ms, back up over 300 ms once it ends.
  static constexpr int kDuckDecibels = 10;
  static constexpr int32_t kDuckedGain = 20724;  // 10 dB under 65536
  static constexpr int32_t kDuckDownStep = 26;   // a sample, in 1/65536: 1,724 samples
  static constexpr int32_t kDuckUpStep = 4;      // 11,203 samples

  // An effect starts at the next sample rendered. An empty one is silence.
  void Play(std::span<const int16_t> effect, const EffectStyle& style = {});
  // The music from now on: played from its start, then again and again from loopStart
  // (from the start when loopStart lies past the end). The samples that are already
  // playing carry on where they are; empty samples are silence. The tune playing fades
  // out as the new one comes in (one that starts from silence starts at once); a change
  // asked for during a fade starts once that fade is over.
  void SetMusic(std::span<const int16_t> tune, size_t loopStart);
  void SetVolumes(const Volumes& volumes) { volumes_ = volumes; }
  const Volumes& volumes() const { return volumes_; }

  // The next samples. While muted, everything plays on unheard.
  void Render(std::span<int16_t> out);

  size_t VoicesPlaying() const;

 private:
  struct Voice {
    std::span<const int16_t> samples;
    uint64_t at = 0;  // in 1/65536 of a sample
    EffectStyle style;
    bool Playing() const { return (at >> 16) < samples.size(); }
  };
  struct Music {
    std::span<const int16_t> samples;
    size_t loop = 0;
    size_t at = 0;
    int16_t Next() {
      if (at >= samples.size()) at = loop;
      return samples[at++];
    }
  };
  void StartMusic(std::span<const int16_t> tune, size_t loopStart);

  std::array<Voice, kVoices> voices_{};
  Music music_, fading_;     // the tune coming in and, during a crossfade, the one going out
  int32_t fadeLeft_ = 0;     // samples of the crossfade still to play
  bool changePending_ = false;
  Music pending_;            // the tune asked for during a crossfade
  uint64_t duckLeft_ = 0;    // samples of the jingles still to play
  int32_t duck_ = 65536;     // the music's gain under the jingles, in 1/65536
  Volumes volumes_;
};

}  // namespace runeward::audio
