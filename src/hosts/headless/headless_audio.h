#pragma once
// What a headless run would have sounded like, mixed into one stream of samples that
// line up with the virtual clock: sample n plays at 12:00:00 + n / kSampleRate, so an
// effect starts at the first sample at or after the moment the game started it. The
// same run gives the same samples. They go to a WAV file as they are mixed (nothing of
// the run is held in memory), which takes the place of the old file when the run ends.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "state/audio_sink.h"
#include "audio/effect_variants.h"
#include "audio/mixer.h"
#include "audio/sound_bank.h"
#include "hosts/headless/headless_host.h"
#include "platform/file_replacement.h"

namespace runeward {

class HeadlessAudio final : public audio::AudioSink {
 public:
  // Failing to create the file is std::runtime_error "cannot write FILE: REASON".
  HeadlessAudio(const HeadlessHost& host, std::filesystem::path dataDir,
                const audio::SoundSettings& settings, std::ostream& problems,
                const std::filesystem::path& wavFile);

  void PlayEffect(audio::Sound sound, const std::string& campaignDir) override;
  void PlayMusic(const std::string& campaignDir, const std::string& name) override;

  // Everything heard from 12:00:00 up to the host's clock now goes to the file, which
  // is then complete and put in place. A run that ends without it leaves no file.
  void Finish();
  // The samples mixed so far.
  uint64_t sampleCount() const { return written_; }

 private:
  void CatchUp();

  const HeadlessHost& host_;
  audio::SoundBank bank_;
  audio::SoundSettings settings_;
  std::ostream& problems_;
  audio::Mixer mixer_;
  audio::EffectVariants variants_;
  // Every tune rendered so far, by its file; one that cannot be rendered is empty.
  std::map<std::filesystem::path, audio::RenderedTune> tunes_;
  FileReplacement out_;
  uint64_t written_ = 0;
  std::optional<std::string> failure_;  // the file could not be written
};

}  // namespace runeward
