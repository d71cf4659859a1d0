#pragma once
// The mixer: a few voices of effects over one music stream, rendered on demand into a
// buffer of 16-bit mono samples at the game's one rate. It only reads the samples it is
// given, which must stay in place while they play; it allocates nothing while it
// renders, so an audio thread may call it.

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

class Mixer {
 public:
  // Effects heard at once; a new one takes the place of the one that has played longest.
  static constexpr size_t kVoices = 16;

  // An effect starts at the next sample rendered. An empty one is silence.
  void Play(std::span<const int16_t> effect);
  // The music from now on: played from its start, then again and again from loopStart
  // (from the start when loopStart lies past the end). The samples that are already
  // playing carry on where they are; empty samples are silence.
  void SetMusic(std::span<const int16_t> tune, size_t loopStart);
  void SetVolumes(const Volumes& volumes) { volumes_ = volumes; }
  const Volumes& volumes() const { return volumes_; }

  // The next samples. While muted, everything plays on unheard.
  void Render(std::span<int16_t> out);

  size_t VoicesPlaying() const;

 private:
  struct Voice {
    std::span<const int16_t> samples;
    size_t at = 0;
  };
  std::array<Voice, kVoices> voices_{};
  std::span<const int16_t> music_;
  size_t musicLoop_ = 0;
  size_t musicAt_ = 0;
  Volumes volumes_;
};

}  // namespace runeward::audio
