#pragma once
// The sounds a run has started, for the state dump: the last 256, oldest first.

#include <array>
#include <cstdint>
#include <deque>

#include "state/sound.h"

namespace runeward::audio {

struct SoundRecord {
  int64_t frame = 0;   // frames displayed when it started
  double time = 0;     // seconds since the run began, by the host's clock
  Sound sound = Sound::kStep;
};

struct SoundLog {
  static constexpr size_t kKept = 256;
  std::deque<SoundRecord> recent;
  // The host's clock (seconds since midnight) when the run began: 12:00:00 on the
  // headless clock, the time of day on a real one.
  double clockAtStart = 0;
  // The frame each sound was last asked for (started or not), -2 before the first.
  std::array<int64_t, kSoundCount> lastAsked = [] {
    std::array<int64_t, kSoundCount> frames{};
    frames.fill(-2);
    return frames;
  }();

  void Add(const SoundRecord& record) {
    recent.push_back(record);
    if (recent.size() > kKept) recent.pop_front();
  }
};

}  // namespace runeward::audio
