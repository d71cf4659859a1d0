#pragma once
// The sound of a windowed game: SDL's audio device at 44.1 kHz, fed by the mixer from
// SDL's audio thread. The game only leaves requests in a queue that never blocks it;
// tunes are rendered on threads of their own and start once they are ready.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "state/audio_sink.h"
#include "audio/sound_bank.h"

namespace runeward {

// How the device kept up, for --stats.
struct AudioDeviceStats {
  int64_t callbacks = 0;
  int bufferSamples = 0;        // samples the device asks for at a time
  int64_t lateCallbacks = 0;    // came more than a whole buffer late: the device ran dry
  double longestGapMs = 0;      // between the starts of two callbacks
  double longestWaitMs = 0;     // a request's wait in the queue until a callback mixed it
  int64_t requestsDropped = 0;  // the queue was full
};

class SdlAudio final : public audio::AudioSink {
 public:
  // Opens the default audio device. Without one: nullptr, and the reason as one line
  // on the problem stream.
  static std::unique_ptr<SdlAudio> Open(std::filesystem::path dataDir,
                                        const audio::SoundSettings& settings,
                                        std::ostream& problems);
  ~SdlAudio() override;

  void PlayEffect(audio::Sound sound, const std::string& campaignDir) override;
  void PlayMusic(const std::string& campaignDir, const std::string& name) override;
  // F9: everything silent, or heard again.
  void ToggleMute();

  AudioDeviceStats Stats() const;

  struct Device;

 private:
  explicit SdlAudio(std::unique_ptr<Device> device);
  std::unique_ptr<Device> device_;
};

}  // namespace runeward
