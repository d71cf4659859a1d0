#pragma once
// The sound of the browser page, through Web Audio (web/sound.js). A page may make no
// sound before the player's first key or click: until then the page hands nothing to
// Web Audio and the effects the game starts are let go. From then on the page's audio
// callback, which runs on the page's thread between the game's turns, takes the next
// mixed samples whenever Web Audio wants them; the game only tells the mixer what starts
// and never waits for it. Tunes are rendered by a web worker and start once they are
// ready; the tune that is playing goes on meanwhile.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "state/audio_sink.h"
#include "audio/effect_variants.h"
#include "audio/mixer.h"
#include "audio/sound_bank.h"

namespace runeward {

class WebAudio final : public audio::AudioSink {
 public:
  // The page's calls (see web_audio.cpp) reach this one while it lives.
  WebAudio(std::filesystem::path dataDir, std::ostream& problems);
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  void PlayEffect(audio::Sound sound, const std::string& campaignDir) override;
  void PlayMusic(const std::string& campaignDir, const std::string& name) override;

  // The next samples at the volumes the page's controls give; they stay in place until
  // the next call.
  std::span<const int16_t> Render(size_t count, const audio::Volumes& volumes);

  // The worker's answer for the tune of number id: room for its samples (nullptr for a
  // number never asked for), then ready, or the reason it cannot be played.
  int16_t* TuneSamples(int id, size_t count);
  void TuneReady(int id, size_t loopStart);
  void TuneFailed(int id, const std::string& problem);

 private:
  struct Tune {
    std::filesystem::path file;
    bool ready = false;  // rendered, or failed and silent
    audio::RenderedTune rendered;
  };
  void PlayWantedTune();

  audio::SoundBank bank_;
  std::ostream& problems_;
  audio::Mixer mixer_;
  audio::EffectVariants variants_;
  std::vector<std::unique_ptr<Tune>> tunes_;  // by number, every one asked for
  Tune* wanted_ = nullptr;                   // the tune the game wants now; none: silence
  int preloaded_ = 0;                        // the bundled effects read so far, in order
  std::vector<int16_t> out_;
};

}  // namespace runeward
