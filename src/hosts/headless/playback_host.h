#pragma once
// The host of a kept run played back on the screen of a running game: the run plays on
// its own virtual clock (so it replays exactly), and every frame it shows is shown on
// the outer host too, at the outer host's pace. The outer game's held keys steer it:
// Space held shows only every eighth frame (fast forward), Escape ends the playback.

#include <array>
#include <cstdint>
#include <memory>

#include "hosts/headless/headless_host.h"

namespace runeward {

class PlaybackHost : public HeadlessHost {
 public:
  static constexpr int kFastKey = 57;   // Space
  static constexpr int kStopKey = 1;    // Escape
  static constexpr int kFastFactor = 8;

  PlaybackHost(std::unique_ptr<ScriptRunner> script, Host& outer, const std::array<int16_t, 128>& outerKeys)
      : HeadlessHost(std::move(script)), outer_(outer), outerKeys_(outerKeys) {}

  void ShowFrame() override;
  void Poll(bool blocked) override;

 private:
  Host& outer_;
  const std::array<int16_t, 128>& outerKeys_;
  int64_t skipped_ = 0;
};

}  // namespace runeward
