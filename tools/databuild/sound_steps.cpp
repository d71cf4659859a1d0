/*
 * Turns directories of text sources into sound and music files for the game. Both build steps walk
 * the sorted .txt files of one directory, run each through a parser of the audio code and hand the
 * resulting bytes to the caller's write callback. An effect is rendered to WAV, while a tune is
 * parsed as a check and passed on as text.
 */
#include "databuild/sound_steps.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "audio/synth.h"
#include "audio/tune.h"
#include "audio/wav.h"
#include "databuild/build_steps.h"
#include "databuild/source_text.h"

namespace runeward::databuild {

namespace fs = std::filesystem;

namespace {

// The .txt files of a directory, in name order so that the build is the same everywhere.
std::vector<fs::path> TextSources(const fs::path& dir) {
  if (!fs::is_directory(dir)) throw SourceError(dir.string() + " is not a directory");
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Runs a reader of the audio code over a source; its "line N: ..." becomes "FILE:N: ...".
template <typename Read>
auto ReadSource(const fs::path& file, const std::string& text, Read read) {
  try {
    return read(text);
  } catch (const std::runtime_error& error) {
    std::string what = error.what();
    if (what.rfind("line ", 0) == 0) what = what.substr(5);
    throw SourceError(file.string() + ":" + what);
  }
}

std::string Relative(const std::string& outDir, const fs::path& name) {
  return (fs::path(outDir) / name).lexically_normal().generic_string();
}

}  // namespace

void BuildSounds(const fs::path& sources, const std::string& outDir, const WriteFile& write) {
  for (const fs::path& file : TextSources(sources)) {
    audio::EffectParams effect = ReadSource(file, ReadFileBytes(file), audio::ParseEffect);
    write(Relative(outDir, file.stem().string() + ".wav"), audio::EncodeWav(audio::RenderEffect(effect)));
  }
}

void BuildTunes(const fs::path& sources, const std::string& outDir, const WriteFile& write) {
  for (const fs::path& file : TextSources(sources)) {
    std::string text = ReadFileBytes(file);
    // The parsed tune is dropped. The call is here because it throws on a faulty source, before
    // write is reached for that file.
    ReadSource(file, text, audio::ParseTune);
    write(Relative(outDir, file.filename()), WithCrLf(text));
  }
}

}  // namespace runeward::databuild
