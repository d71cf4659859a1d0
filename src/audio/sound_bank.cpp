#include "audio/sound_bank.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "audio/wav.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "platform/utf8_path.h"

namespace runeward::audio {

namespace {

std::optional<std::string> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path dataDir, std::ostream& problems)
    : dataDir_(std::move(dataDir)), problems_(problems) {}

std::optional<std::filesystem::path> SoundBank::Find(const std::string& dosPath) const {
  try {
    std::filesystem::path file = ResolveDosPath(dataDir_, dosPath);
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return file;
  } catch (const FileError&) {
    // A name that cannot be a file of the data directory names nothing.
  }
  return std::nullopt;
}

const std::vector<int16_t>& SoundBank::Load(const std::filesystem::path& file) {
  auto [at, added] = files_.try_emplace(file);
  if (!added) return at->second;
  std::string problem;
  std::optional<Pcm> pcm;
  if (std::optional<std::string> bytes = FileBytes(file)) {
    pcm = DecodeWav(*bytes, problem);
  } else {
    problem = "cannot be read";
  }
  if (pcm) {
    at->second = std::move(pcm->samples);
  } else {
    problems_ << "runeward: " << Utf8Of(file) << ": " << problem << "; that sound stays silent\n";
  }
  return at->second;
}

std::span<const int16_t> SoundBank::Effect(Sound sound, const std::string& campaignDir) {
  auto [at, added] = chosen_.try_emplace(campaignDir);
  if (added) at->second.fill(nullptr);
  const std::vector<int16_t>*& chosen = at->second[static_cast<size_t>(sound)];
  if (!chosen) {
    const std::string name = std::string(SoundName(sound)) + ".wav";
    std::optional<std::filesystem::path> file;
    if (!campaignDir.empty()) file = Find(campaignDir + "\\" + name);
    if (!file) file = Find("sounds\\" + name);
    if (file) {
      chosen = &Load(*file);
    } else {
      static const std::vector<int16_t> kSilence;
      chosen = &kSilence;
      // Reported once for the whole data directory, not once for every campaign.
      if (files_.try_emplace(dataDir_ / "sounds" / name).second) {
        problems_ << "runeward: " << Utf8Of(dataDir_ / "sounds" / name)
                  << " is missing; that sound stays silent\n";
      }
    }
  }
  return *chosen;
}

std::optional<std::filesystem::path> SoundBank::TuneFile(const std::string& campaignDir,
                                                         const std::string& name) const {
  if (name.empty()) return std::nullopt;
  if (!campaignDir.empty()) {
    if (auto file = Find(campaignDir + "\\" + name + ".txt")) return file;
  }
  return Find("music\\" + name + ".txt");
}

std::optional<RenderedTune> LoadTune(const std::filesystem::path& file, std::string& problem) {
  std::optional<std::string> text = FileBytes(file);
  if (!text) {
    problem = "cannot be read";
    return std::nullopt;
  }
  try {
    return RenderTune(ParseTune(*text));
  } catch (const std::runtime_error& e) {
    problem = e.what();
    return std::nullopt;
  }
}

}  // namespace runeward::audio
