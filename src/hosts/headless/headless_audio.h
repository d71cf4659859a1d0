#pragma once
// What a headless run would have sounded like, mixed into one stream of samples that
// line up with the virtual clock: sample n plays at 12:00:00 + n / kSampleRate, so an
// effect starts at the first sample at or after the moment the game started it. The
// same run gives the same samples.

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "state/audio_sink.h"
#include "audio/effect_variants.h"
#include "audio/mixer.h"
#include "audio/sound_bank.h"
#include "hosts/headless/headless_host.h"

namespace runeward {

class HeadlessAudio final : public audio::AudioSink {
 public:
  HeadlessAudio(const HeadlessHost& host, std::filesystem::path dataDir,
                const audio::SoundSettings& settings, std::ostream& problems);

  void PlayEffect(audio::Sound sound, const std::string& campaignDir) override;
  void PlayMusic(const std::string& campaignDir, const std::string& name) override;

  // Everything heard from 12:00:00 up to the host's clock now.
  const std::vector<int16_t>& Samples();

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
  std::vector<int16_t> samples_;
};

}  // namespace runeward
