/*
 * Resolves sounds and tunes to files under the data directory and turns them into samples, reading
 * each WAV at most once per bank. Effect and EffectInBackground both go through Chosen, which
 * remembers a result for each campaign and sound, and Load, which reads the file on the calling
 * thread or on a worker. Joining the worker is how a caller waits. The maps have no lock, so calls
 * on one bank must not overlap.
 */
#include "audio/sound_bank.h"

#include <fstream>
#include <sstream>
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
  // Read at its length in one piece, so that it costs no more memory than itself.
  std::error_code error;
  const uintmax_t length = std::filesystem::file_size(file, error);
  std::string bytes;
  if (!error) {
    bytes.resize(static_cast<size_t>(length));
    in.read(bytes.data(), static_cast<std::streamsize>(length));
    // The file may have shrunk since its size was taken: if 1,000 bytes were expected and 900
    // came, only those 900 are kept, and the peek below then reports the end.
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    if (in.peek() == std::char_traits<char>::eof()) return bytes;
    in.clear();
  }
  // A file still growing, or one whose length the system cannot tell: read to its end.
  bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The samples of a WAV file, or nothing and the problem.
std::optional<Pcm> ReadWav(const std::filesystem::path& file, std::string& problem) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  // Checked before reading, so that an oversized file never fills memory. A size that cannot be
  // told passes on to DecodeWav.
  if (!error && size > kMaxWavFileBytes) {
    problem = "larger than " + std::to_string(kMaxWavFileBytes >> 20) + " MB";
    return std::nullopt;
  }
  if (std::optional<std::string> bytes = FileBytes(file)) return DecodeWav(*bytes, problem);
  problem = "cannot be read";
  return std::nullopt;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path dataDir, std::ostream& problems)
    : dataDir_(std::move(dataDir)), problems_(problems) {
  // Ready from the start, so that a caller polling a missing sound sees a finished, empty effect.
  silence_.effect.ready = true;
}

SoundBank::~SoundBank() {
  for (auto& [file, loaded] : files_) {
    // A worker writes into its Loaded and the problem stream, so it must end before either goes;
    // destroying a joinable std::thread would also end the program.
    if (loaded->worker.joinable()) loaded->worker.join();
  }
}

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

SoundBank::Loaded& SoundBank::Load(const std::filesystem::path& file, bool background) {
  auto [at, added] = files_.try_emplace(file);
  Loaded& loaded = *(added ? (at->second = std::make_unique<Loaded>()) : at->second);
  if (!added) {
    // Wanted now while it is still read in the background: it is waited for.
    if (!background && loaded.worker.joinable()) loaded.worker.join();
    return loaded;
  }
  // The path is copied because a worker can outlive the caller's variable; the Loaded is held by
  // reference, as its address stays fixed on the heap.
  auto read = [&loaded, file, problems = &problems_] {
    std::string problem;
    if (std::optional<Pcm> pcm = ReadWav(file, problem)) {
      loaded.effect.samples = std::move(pcm->samples);
    } else {
      std::ostringstream line;
      line << "runeward: " << Utf8Of(file) << ": " << problem << "; that sound stays silent\n";
      *problems << line.str() << std::flush;
    }
    // Set last, and after a failure too: a thread that sees it true with an acquire load also sees
    // the finished samples.
    loaded.effect.ready.store(true, std::memory_order_release);
  };
  if (background) {
    loaded.worker = std::thread(read);
  } else {
    read();
  }
  return loaded;
}

std::span<const int16_t> SoundBank::Effect(Sound sound, const std::string& campaignDir) {
  return Chosen(sound, campaignDir, false).effect.samples;
}

const EffectSamples& SoundBank::EffectInBackground(Sound sound, const std::string& campaignDir) {
  return Chosen(sound, campaignDir, true).effect;
}

SoundBank::Loaded& SoundBank::Chosen(Sound sound, const std::string& campaignDir, bool background) {
  auto [at, added] = chosen_.try_emplace(campaignDir);
  if (added) at->second.fill(nullptr);
  // Null means not looked up yet. The reference lets the assignments below fill the slot, silence
  // included, so a file added later goes unnoticed.
  Loaded*& chosen = at->second[static_cast<size_t>(sound)];
  if (chosen) {
    // A remembered choice bypasses Load, so the wait for its worker is repeated here.
    if (!background && chosen->worker.joinable()) chosen->worker.join();
  } else {
    const std::string name = std::string(SoundName(sound)) + ".wav";
    std::optional<std::filesystem::path> file;
    if (!campaignDir.empty()) file = Find(campaignDir + "\\" + name);
    // The fallback depends on existence alone: a campaign's own file that fails to decode is
    // silent and does not bring back the shared one.
    if (!file) file = Find("sounds\\" + name);
    if (file) {
      chosen = &Load(*file, background);
    } else {
      chosen = &silence_;
      // Reported once for the whole data directory, not once for every campaign.
      if (reportedMissing_.insert(name).second) {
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
    // Faults in the notes arrive as std::runtime_error and become the reason; other exceptions
    // pass through to the caller.
    return RenderTune(ParseTune(*text));
  } catch (const std::runtime_error& e) {
    problem = e.what();
    return std::nullopt;
  }
}

}  // namespace runeward::audio
