#include "hosts/web/web_audio.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "state/sound.h"

// The page's side (web/sound.js): whether Web Audio has started, and the worker that
// renders a tune's note text and answers through the calls at the end of this file.
EM_JS(int, runeward_page_sound_started, (), { return Module.page.soundStarted() ? 1 : 0; });
EM_JS(void, runeward_page_render_tune, (int id, const char* text, int size), {
  Module.page.renderTune(id, HEAPU8.slice(text, text + size));
});

namespace runeward {

namespace {

WebAudio* live = nullptr;

}  // namespace

WebAudio::WebAudio(std::filesystem::path dataDir, std::ostream& problems)
    : bank_(std::move(dataDir), problems), problems_(problems) {
  live = this;
}

WebAudio::~WebAudio() {
  if (live == this) live = nullptr;
}

void WebAudio::PlayEffect(audio::Sound sound, const std::string& campaignDir) {
  // Before the first gesture nothing is heard, and nothing is kept to be heard later.
  if (!runeward_page_sound_started()) return;
  mixer_.Play(bank_.Effect(sound, campaignDir), variants_.Next(sound));
}

void WebAudio::PlayMusic(const std::string& campaignDir, const std::string& name) {
  const std::optional<std::filesystem::path> file = bank_.TuneFile(campaignDir, name);
  wanted_ = nullptr;
  if (file) {
    for (const auto& tune : tunes_) {
      if (tune->file == *file) wanted_ = tune.get();
    }
    if (!wanted_) {
      tunes_.push_back(std::make_unique<Tune>());
      wanted_ = tunes_.back().get();
      wanted_->file = *file;
      std::ifstream in(*file, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (in.bad() || !in.is_open()) {
        TuneFailed(static_cast<int>(tunes_.size()) - 1, "cannot be read");
      } else {
        runeward_page_render_tune(static_cast<int>(tunes_.size()) - 1, text.data(),
                                  static_cast<int>(text.size()));
      }
    }
  }
  PlayWantedTune();
}

void WebAudio::PlayWantedTune() {
  if (!wanted_) {
    mixer_.SetMusic({}, 0);
  } else if (wanted_->ready) {
    mixer_.SetMusic(wanted_->rendered.pcm.samples, wanted_->rendered.loopStart);
  }
}

std::span<const int16_t> WebAudio::Render(size_t count, const audio::Volumes& volumes) {
  // The bundled effects are read one a callback once the sound has started, so that the
  // first of each costs the game nothing and the first picture does not wait for them
  // all (a tenth of a second).
  if (preloaded_ < audio::kSoundCount) bank_.Effect(static_cast<audio::Sound>(preloaded_++), "");
  if (out_.size() < count) out_.resize(count);
  const std::span<int16_t> out(out_.data(), count);
  mixer_.SetVolumes(volumes);
  mixer_.Render(out);
  return out;
}

int16_t* WebAudio::TuneSamples(int id, size_t count) {
  if (id < 0 || static_cast<size_t>(id) >= tunes_.size() || tunes_[id]->ready) return nullptr;
  std::vector<int16_t>& samples = tunes_[id]->rendered.pcm.samples;
  samples.assign(count, 0);
  return samples.data();
}

void WebAudio::TuneReady(int id, size_t loopStart) {
  if (id < 0 || static_cast<size_t>(id) >= tunes_.size() || tunes_[id]->ready) return;
  Tune& tune = *tunes_[id];
  tune.rendered.loopStart = loopStart;
  tune.ready = true;
  if (wanted_ == &tune) PlayWantedTune();
}

void WebAudio::TuneFailed(int id, const std::string& problem) {
  if (id < 0 || static_cast<size_t>(id) >= tunes_.size() || tunes_[id]->ready) return;
  Tune& tune = *tunes_[id];
  problems_ << "runeward: " << tune.file.string() << ": " << problem << "; no music\n";
  tune.rendered = {};
  tune.ready = true;
  if (wanted_ == &tune) PlayWantedTune();
}

}  // namespace runeward

using runeward::live;

// The next count samples for Web Audio at the page's volumes (percent), or nullptr while
// no game is running.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* runeward_audio_render(int count, int sound, int music,
                                                                    int muted) {
  if (!live || count <= 0) return nullptr;
  return live->Render(static_cast<size_t>(count), {sound, music, muted != 0}).data();
}

extern "C" EMSCRIPTEN_KEEPALIVE int16_t* runeward_audio_tune_samples(int id, int count) {
  return live && count >= 0 ? live->TuneSamples(id, static_cast<size_t>(count)) : nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void runeward_audio_tune_ready(int id, int loopStart) {
  if (live && loopStart >= 0) live->TuneReady(id, static_cast<size_t>(loopStart));
}

extern "C" EMSCRIPTEN_KEEPALIVE void runeward_audio_tune_failed(int id, const char* problem) {
  if (live) live->TuneFailed(id, problem);
}
