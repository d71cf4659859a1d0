#pragma once
// The build steps of the sounds and the music:
//
//   sounds SOURCEDIR OUTDIR     every SOURCEDIR/NAME.txt, an effect's parameters, rendered
//                               into OUTDIR/NAME.wav
//   tunes SOURCEDIR OUTDIR      every SOURCEDIR/NAME.txt, a tune's notes, checked and kept
//                               as a text file with CR LF line ends in OUTDIR/NAME.txt
//
// A fault in a source throws SourceError naming its file and line.

#include <filesystem>
#include <functional>
#include <string>

namespace runeward::databuild {

// Receives each file made: its path in the data directory and its bytes.
using WriteFile = std::function<void(const std::string& relative, const std::string& bytes)>;

void BuildSounds(const std::filesystem::path& sources, const std::string& outDir, const WriteFile& write);
void BuildTunes(const std::filesystem::path& sources, const std::string& outDir, const WriteFile& write);

}  // namespace runeward::databuild
