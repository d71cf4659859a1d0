#pragma once
// The sounds of a data directory: every effect as sounds\NAME.wav, which a campaign
// directory may replace with a NAME.wav of its own, and the tunes as note text,
// music\NAME.txt or the campaign directory's NAME.txt. A file that is missing or
// cannot be read is one line on the problem stream, once, and silence. A WAV is read
// only up to the bounds of DecodeWav (kMaxWavFileBytes, kMaxWavSeconds).

#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "state/sound.h"
#include "audio/tune.h"

namespace runeward::audio {

// What the player chose to hear.
struct SoundSettings {
  Volumes volumes;
  bool stepSound = true;  // the hero's steps
};

// An effect's samples, read from its file; once ready is set they stay as they are for
// the bank's life.
struct EffectSamples {
  std::atomic<bool> ready{false};
  std::vector<int16_t> samples;
};

class SoundBank {
 public:
  SoundBank(std::filesystem::path dataDir, std::ostream& problems);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // The effect as the campaign (a directory of the data, or empty) hears it, read now
  // if it has not been. The samples stay in place for the bank's life.
  std::span<const int16_t> Effect(Sound sound, const std::string& campaignDir);
  // The same for a caller that must not wait for a file (the game's thread in a
  // window): a file not read yet is read on a thread of its own, and its samples are
  // there once they are ready. Only the file's name is looked up here.
  const EffectSamples& EffectInBackground(Sound sound, const std::string& campaignDir);

  // Where the tune is written, if anywhere.
  std::optional<std::filesystem::path> TuneFile(const std::string& campaignDir,
                                                const std::string& name) const;

 private:
  struct Loaded {
    EffectSamples effect;
    std::thread worker;  // while it is read in the background
  };
  std::optional<std::filesystem::path> Find(const std::string& dosPath) const;
  Loaded& Chosen(Sound sound, const std::string& campaignDir, bool background);
  Loaded& Load(const std::filesystem::path& file, bool background);

  std::filesystem::path dataDir_;
  std::ostream& problems_;
  // Every file read so far, by its path; a broken one is empty.
  std::map<std::filesystem::path, std::unique_ptr<Loaded>> files_;
  Loaded silence_;
  std::set<std::string> reportedMissing_;
  // The file each campaign hears for each effect, once looked up.
  std::map<std::string, std::array<Loaded*, kSoundCount>> chosen_;
};

// Reads and renders a tune's note text; nullopt and the reason when it cannot.
std::optional<RenderedTune> LoadTune(const std::filesystem::path& file, std::string& problem);

}  // namespace runeward::audio
