/*
 * Checks where sounds and tunes are looked up and what happens when a file is missing or broken,
 * using real files in a temporary data directory. A test first writes its files, then builds a
 * SoundBank on that directory and asks it by campaign name; the bank's reports land in a string
 * stream that the test reads back. Loading a tune is tested apart, as it needs no bank.
 */
#include "audio/sound_bank.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "support/test_game.h"

namespace runeward::audio {
namespace {

std::string Wav(std::vector<int16_t> samples) { return EncodeWav(Pcm{std::move(samples)}); }

// The test bodies build the bank as a local, so it is gone before the stream it was given and
// before the directory is removed.
struct SoundBankTest : ::testing::Test {
  std::filesystem::path dir = testing::MakeTempDataDir();
  std::ostringstream problems;
  ~SoundBankTest() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& relative, const std::string& bytes) { testing::WriteFile(dir, relative, bytes); }
  // Counts line ends, so a report must finish with a newline to be counted.
  int ProblemLines() const {
    const std::string text = problems.str();
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(SoundBankTest, ACampaignsOwnEffectWinsForThatCampaignOnly) {
  Write("sounds/door.wav", Wav({1, 2}));
  // Directory and file are spelled in another case than the campaign asked for and the bundled
  // file, so the search must not depend on case.
  Write("Camp/DOOR.wav", Wav({7, 7, 7}));
  SoundBank bank(dir, problems);
  const std::vector<int16_t> bundled = {1, 2}, own = {7, 7, 7};
  // begin() and end() come from two calls, so both calls must hand out the same stored samples.
  EXPECT_EQ(std::vector<int16_t>(bank.Effect(Sound::kDoor, "camp").begin(), bank.Effect(Sound::kDoor, "camp").end()), own);
  EXPECT_EQ(std::vector<int16_t>(bank.Effect(Sound::kDoor, "other").begin(), bank.Effect(Sound::kDoor, "other").end()),
            bundled);
  EXPECT_EQ(std::vector<int16_t>(bank.Effect(Sound::kDoor, "").begin(), bank.Effect(Sound::kDoor, "").end()), bundled);
  EXPECT_EQ(problems.str(), "");
}

TEST_F(SoundBankTest, MissingAndBrokenFilesAreSilenceReportedOnce) {
  struct Case {
    const char* name;
    const char* file;   // what is written, relative to the data directory
    const char* bytes;  // nullptr: nothing is written
    const char* told;   // in the one line reported
    size_t anotherHears;  // samples another campaign hears
  } cases[] = {
      {"missing everywhere", nullptr, nullptr, "sounds/key.wav is missing", 0},
      {"a broken bundled file", "sounds/key.wav", "RIFF", "sounds/key.wav: ", 0},
      {"a broken campaign file", "camp/key.wav", "not a wav at all", "camp/key.wav: ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case writes nothing afterwards, so its bank is built on a directory that does not
    // exist and must cope with that.
    std::filesystem::remove_all(dir);
    problems.str("");
    if (c.bytes) Write(c.file, c.bytes);
    // A good bundled file beside the broken one: "camp" stays silent rather than falling back to
    // it, while "another" hears its one sample.
    if (c.bytes && std::string(c.file).rfind("camp/", 0) == 0) Write("sounds/key.wav", Wav({5}));
    SoundBank bank(dir, problems);
    // Six calls by two campaigns in turn must still leave a single line.
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(bank.Effect(Sound::kKey, "camp").empty());
      EXPECT_EQ(bank.Effect(Sound::kKey, "another").size(), c.anotherHears);
    }
    EXPECT_EQ(ProblemLines(), 1) << problems.str();
    std::string told = c.told;
    // The file is named as the system writes paths.
    for (char& ch : told) {
      // On Windows the separator is a wide character, hence the cast.
      if (ch == '/') ch = static_cast<char>(std::filesystem::path::preferred_separator);
    }
    EXPECT_NE(problems.str().find(told), std::string::npos) << problems.str();
  }
}

TEST_F(SoundBankTest, TunesAreFoundInTheCampaignThenInTheData) {
  // An "x" is no valid tune: finding a file must not depend on what it holds.
  Write("music/quest.txt", "x");
  Write("music/title.txt", "x");
  Write("camp/Quest.txt", "x");
  SoundBank bank(dir, problems);
  // The path keeps the spelling on disk, though "quest" was asked for.
  EXPECT_EQ(bank.TuneFile("camp", "quest"), dir / "camp" / "Quest.txt");
  EXPECT_EQ(bank.TuneFile("other", "quest"), dir / "music" / "quest.txt");
  EXPECT_EQ(bank.TuneFile("camp", "title"), dir / "music" / "title.txt");
  EXPECT_EQ(bank.TuneFile("camp", "none"), std::nullopt);
  EXPECT_EQ(bank.TuneFile("camp", ""), std::nullopt);
  EXPECT_EQ(bank.TuneFile("camp", "..\\..\\etc"), std::nullopt) << "a name that leaves the data names nothing";
}

TEST(LoadTuneTest, ABrokenTuneGivesItsReason) {
  const auto dir = testing::MakeTempDataDir();
  testing::WriteFile(dir, "bad.txt", "tempo fast\n");
  std::string problem;
  // EXPECT rather than ASSERT, so that a failure still reaches the removal of the directory at the
  // end.
  EXPECT_FALSE(LoadTune(dir / "bad.txt", problem));
  EXPECT_NE(problem.find("line 1"), std::string::npos) << problem;
  // Emptied so that the next reason is seen on its own.
  problem.clear();
  EXPECT_FALSE(LoadTune(dir / "missing.txt", problem));
  EXPECT_EQ(problem, "cannot be read");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace runeward::audio
