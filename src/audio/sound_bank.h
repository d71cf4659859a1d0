#pragma once
// The sounds of a data directory: every effect as sounds\NAME.wav, which a campaign
// directory may replace with a NAME.wav of its own, and the tunes as note text,
// music\NAME.txt or the campaign directory's NAME.txt. A file that is missing or
// cannot be read is one line on the problem stream, once, and silence.

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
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

class SoundBank {
 public:
  SoundBank(std::filesystem::path dataDir, std::ostream& problems);

  // The effect as the campaign (a directory of the data, or empty) hears it. The
  // samples stay in place for the bank's life.
  std::span<const int16_t> Effect(Sound sound, const std::string& campaignDir);

  // Where the tune is written, if anywhere.
  std::optional<std::filesystem::path> TuneFile(const std::string& campaignDir,
                                                const std::string& name) const;

 private:
  std::optional<std::filesystem::path> Find(const std::string& dosPath) const;
  const std::vector<int16_t>& Load(const std::filesystem::path& file);

  std::filesystem::path dataDir_;
  std::ostream& problems_;
  // Every file read so far, by its path; a missing or broken one is empty.
  std::map<std::filesystem::path, std::vector<int16_t>> files_;
  // The file each campaign hears for each effect, once looked up.
  std::map<std::string, std::array<const std::vector<int16_t>*, kSoundCount>> chosen_;
};

// Reads and renders a tune's note text; nullopt and the reason when it cannot.
std::optional<RenderedTune> LoadTune(const std::filesystem::path& file, std::string& problem);

}  // namespace runeward::audio
