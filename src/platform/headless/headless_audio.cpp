/*
 * Renders the game's sound into memory, in step with the virtual clock instead of real time. A
 * request for an effect or a tune first renders the samples due by now with the mixer as it stood,
 * and only then changes the mixer, so the change is heard from the clock's current sample on.
 * Reading the samples catches up the same way.
 */
#include "platform/headless/headless_audio.h"

#include "audio/pcm.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

// The first sample at or after a tick of the virtual clock.
size_t SampleAt(int64_t ticks) {
  const int64_t since = ticks - HeadlessHost::kStartTicks;
  if (since <= 0) return 0;
  return static_cast<size_t>((since * audio::kSampleRate + HeadlessHost::kTicksPerSecond - 1) /
                             HeadlessHost::kTicksPerSecond);
}

}  // namespace

HeadlessAudio::HeadlessAudio(const HeadlessHost& host, std::filesystem::path dataDir,
                             const audio::SoundSettings& settings, std::ostream& problems)
    : host_(host), bank_(std::move(dataDir), problems), settings_(settings), problems_(problems) {
  mixer_.SetVolumes(settings_.volumes);
}

void HeadlessAudio::CatchUp() {
  const size_t now = SampleAt(host_.clockTicks());
  // Further calls at the same tick find nothing due and render nothing.
  if (now <= samples_.size()) return;
  const size_t from = samples_.size();
  samples_.resize(now);
  mixer_.Render(std::span<int16_t>(samples_).subspan(from));
}

void HeadlessAudio::PlayEffect(audio::Sound sound, const std::string& campaignDir) {
  if (sound == audio::Sound::kStep && !settings_.stepSound) return;
  CatchUp();
  mixer_.Play(bank_.Effect(sound, campaignDir));
}

void HeadlessAudio::PlayMusic(const std::string& campaignDir, const std::string& name) {
  CatchUp();
  std::optional<std::filesystem::path> file = bank_.TuneFile(campaignDir, name);
  // Music nobody can hear is not worth rendering.
  if (!file || settings_.volumes.music == 0) {
    mixer_.SetMusic({}, 0);
    return;
  }
  // A tune that fails to load keeps its empty entry, so its problem is reported once and later
  // requests do not read the file again.
  auto [at, added] = tunes_.try_emplace(*file);
  if (added) {
    std::string problem;
    if (auto tune = audio::LoadTune(*file, problem)) {
      at->second = std::move(*tune);
    } else {
      problems_ << "runeward: " << Utf8Of(*file) << ": " << problem << "; no music\n";
    }
  }
  mixer_.SetMusic(at->second.pcm.samples, at->second.loopStart);
}

// The buffer behind the reference grows with later calls, which may move its samples.
const std::vector<int16_t>& HeadlessAudio::Samples() {
  CatchUp();
  return samples_;
}

}  // namespace runeward
