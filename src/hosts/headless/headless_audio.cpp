#include "hosts/headless/headless_audio.h"

#include <array>
#include <stdexcept>

#include "audio/pcm.h"
#include "platform/utf8_path.h"
#include "audio/wav.h"

namespace runeward {

namespace {

// The first sample at or after a tick of the virtual clock.
uint64_t SampleAt(int64_t ticks) {
  const int64_t since = ticks - HeadlessHost::kStartTicks;
  if (since <= 0) return 0;
  return static_cast<uint64_t>((since * audio::kSampleRate + HeadlessHost::kTicksPerSecond - 1) /
                             HeadlessHost::kTicksPerSecond);
}

}  // namespace

HeadlessAudio::HeadlessAudio(const HeadlessHost& host, std::filesystem::path dataDir,
                             const audio::SoundSettings& settings, std::ostream& problems,
                             const std::filesystem::path& wavFile)
    : host_(host),
      bank_(std::move(dataDir), problems),
      settings_(settings),
      problems_(problems),
      out_(wavFile) {
  mixer_.SetVolumes(settings_.volumes);
  out_.Write(audio::StreamHeader(0));
}

void HeadlessAudio::CatchUp() {
  const uint64_t now = SampleAt(host_.clockTicks());
  // Mixed and written a piece at a time, in the file's byte order.
  constexpr size_t kPiece = 4096;
  std::array<int16_t, kPiece> samples{};
  std::array<uint8_t, 2 * kPiece> bytes{};
  while (written_ < now) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, now - written_));
    mixer_.Render(std::span<int16_t>(samples.data(), n));
    for (size_t i = 0; i < n; ++i) {
      const auto sample = static_cast<uint16_t>(samples[i]);
      bytes[2 * i] = static_cast<uint8_t>(sample & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(sample >> 8);
    }
    // A file that cannot be written (a full disk) is reported when the run ends; the
    // run itself goes on as it would have.
    if (!failure_) {
      try {
        out_.Write(std::span<const uint8_t>(bytes.data(), 2 * n));
      } catch (const std::runtime_error& e) {
        failure_ = e.what();
      }
    }
    written_ += n;
  }
}

void HeadlessAudio::PlayEffect(audio::Sound sound, const std::string& campaignDir) {
  if (sound == audio::Sound::kStep && !settings_.stepSound) return;
  CatchUp();
  mixer_.Play(bank_.Effect(sound, campaignDir), variants_.Next(sound));
}

void HeadlessAudio::PlayMusic(const std::string& campaignDir, const std::string& name) {
  CatchUp();
  std::optional<std::filesystem::path> file = bank_.TuneFile(campaignDir, name);
  // Music nobody can hear is not worth rendering.
  if (!file || settings_.volumes.music == 0) {
    mixer_.SetMusic({}, 0);
    return;
  }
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

void HeadlessAudio::Finish() {
  CatchUp();
  if (failure_) throw std::runtime_error(*failure_);
  const std::string header = audio::StreamHeader(written_);
  out_.WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(header.data()), header.size()));
  out_.Commit();
}

}  // namespace runeward
