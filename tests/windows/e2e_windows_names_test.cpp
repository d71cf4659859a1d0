// The program on Windows with names beyond ASCII: a data directory whose path has blanks
// and an umlaut, below a user folder with one, given on the wide command line, plays
// the tutorial to its end; and a state dump written to such a name lands there. The
// Cyrillic letter is in no ANSI code page of a German or English Windows.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "platform/utf8_path.h"
#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kScripts = fs::path(RUNEWARD_FIXTURES).parent_path() / "e2e" / "scripts";

using WindowsNamesTest = testing::BundledDataTest;

TEST_F(WindowsNamesTest, TheTutorialPlaysFromAFolderWithBlanksAndAnUmlaut) {
  const fs::path user = dir / fs::path(L"J\u00FCrgen \u0416ukov");
  const fs::path game = user / fs::path(L"Spiele") / fs::path(L"Rune \u00DC");
  fs::create_directories(game.parent_path());
  fs::rename(data, game);
  const fs::path dump = user / fs::path(L"Stand \u00E4.json");

  auto result = testing::RunProgram(
      dir, {"--data", Utf8Of(game), "--seed", "11", "--script", Utf8Of(kScripts / "tutorial.txt"),
            "--dump", Utf8Of(dump), "--max-frames", "30000"});
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(fs::exists(dump)) << "the dump is written under its wide name";
  auto state = nlohmann::json::parse(ReadFile(dump));
  EXPECT_EQ(state["exit"], "program-end") << result.err;
  EXPECT_EQ(state["state"]["campaignDir"], "tutorial");
  EXPECT_EQ(state["state"]["campaignOver"], 1);
  const std::string saved = ReadFile(game / "tutorial" / "high.txt");
  EXPECT_NE(saved.find("Tester  \r\n"), std::string::npos) << "the name was saved in that folder";
  EXPECT_EQ(saved.find("\r\r"), std::string::npos) << "no doubled CR";
}

TEST_F(WindowsNamesTest, AMissingFolderIsNamedWholeInTheError) {
  const std::string missing = Utf8Of(dir / fs::path(L"Rune \u00DC fehlt"));
  auto result = testing::RunProgram(dir, {"--data", missing, "--headless", "--max-frames", "1"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Rune \xC3\x9C fehlt"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace runeward
