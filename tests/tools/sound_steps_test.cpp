/*
 * Checks the build steps that turn a folder of sound sources into output: effects into WAV files,
 * tunes into text with CR LF line ends. The steps hand each result to a callback, and the
 * fixture's callback keeps it in a map under its relative name. A test therefore writes its
 * sources first, runs a step and then looks in the map. Faulty sources must end in a SourceError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "audio/wav.h"
#include "databuild/sound_steps.h"
#include "databuild/source_text.h"

namespace runeward::databuild {
namespace {

namespace fs = std::filesystem;

class SoundStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("runeward-soundsteps-" + std::to_string(::getpid()) + "-" + info->name());
    // A folder left by an earlier process with the same id would add its sources to this test's.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Source(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
  // The function returned holds this fixture's address, so it must not outlive the test. A name
  // made twice keeps the later bytes.
  WriteFile Collect() {
    return [this](const std::string& relative, const std::string& bytes) { made_[relative] = bytes; };
  }
  fs::path dir_;
  std::map<std::string, std::string> made_;
};

TEST_F(SoundStepsTest, EffectsBecomeWavFilesOfTheirLength) {
  Source("ping.txt", "wave sine\nnote A5\nattack 0.01\nsustain 0.1\ndecay 0.09\n");
  Source("thud.txt", "wave noise\nfreq 44100\nsustain 0.02\ndecay 0.02\n");
  Source("notes.md", "not an effect");
  BuildSounds(dir_, "sounds", Collect());
  ASSERT_EQ(made_.size(), 2u);
  std::string problem;
  auto ping = audio::DecodeWav(made_.at("sounds/ping.wav"), problem);
  ASSERT_TRUE(ping) << problem;
  // 0.01 + 0.1 + 0.09 = 0.2 s, at 44100 samples a second.
  EXPECT_EQ(ping->samples.size(), 8820u);  // 0.2 s
  EXPECT_TRUE(made_.count("sounds/thud.wav"));
}

TEST_F(SoundStepsTest, TunesAreKeptAsTextWithDosLineEnds) {
  const std::string tune = "tempo 120\ninstrument a\nwave sine\nvoice a\nC4 E4 G4:2\n";
  Source("song.txt", tune);
  BuildTunes(dir_, "music", Collect());
  ASSERT_EQ(made_.size(), 1u);
  EXPECT_EQ(made_.at("music/song.txt"), "tempo 120\r\ninstrument a\r\nwave sine\r\nvoice a\r\nC4 E4 G4:2\r\n");
}

TEST_F(SoundStepsTest, FaultsNameTheFileAndTheLine) {
  Source("bad.txt", "wave sine\n\nvolume 3\n");
  try {
    BuildSounds(dir_, "sounds", Collect());
    FAIL() << "no error";
  } catch (const SourceError& error) {
    EXPECT_EQ(std::string(error.what()), (dir_ / "bad.txt").string() + ":3: \"volume\" must lie between 0 and 1, not 3");
  }
  // Both steps read the .txt files of the folder, so the faulty effect has to go before the tunes
  // are built.
  fs::remove(dir_ / "bad.txt");
  Source("song.txt", "tempo 120\ninstrument a\nvoice a\nC4 Q4\n");
  try {
    BuildTunes(dir_, "music", Collect());
    FAIL() << "no error";
  } catch (const SourceError& error) {
    EXPECT_EQ(std::string(error.what()),
              (dir_ / "song.txt").string() + ":4: \"Q4\" is not a note (C4, F#3:2, C4+E4:4, r:2)");
  }
  EXPECT_THROW(BuildSounds(dir_ / "missing", "sounds", Collect()), SourceError);
}

}  // namespace
}  // namespace runeward::databuild
