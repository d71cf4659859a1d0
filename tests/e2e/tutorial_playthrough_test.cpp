// The bundled tutorial campaign played through by the program itself, from the intro to
// the saved high score, with the input script tests/e2e/scripts/tutorial.txt (expanded
// from tutorial.moves by moves_to_script.py).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kScripts = fs::path(RUNEWARD_FIXTURES).parent_path() / "e2e" / "scripts";

// How many "[/MAPn]" items a campaign script holds.
int MapSections(const std::string& script) {
  int count = 0;
  for (size_t at = script.find("[/MAP"); at != std::string::npos; at = script.find("[/MAP", at + 1)) {
    ++count;
  }
  return count;
}

using TutorialPlaythroughTest = testing::BundledDataTest;

TEST_F(TutorialPlaythroughTest, EveryMapWonAndTheNameSaved) {
  ASSERT_EQ(ReadFile(data / "global.dat").rfind("tutorial,", 0), 0u)
      << "the script chooses the first campaign of the selector";
  const int maps = MapSections(ReadFile(data / "tutorial" / "local.dat"));
  ASSERT_GT(maps, 0);

  auto result = testing::RunProgram(
      dir, {"--data", data.string(), "--seed", "11", "--script", (kScripts / "tutorial.txt").string(),
            "--dump", (dir / "dump.json").string(), "--max-frames", "30000"});
  ASSERT_EQ(result.status, 0) << result.err;
  auto dump = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  const auto& state = dump["state"];

  // Only a won map moves the campaign on, so a map number past the last section means
  // that every map was won; a lost map, a stuck hero or a monster that walked elsewhere
  // than it did when the moves were found leaves the script short of its end.
  EXPECT_EQ(dump["exit"], "program-end")
      << "the run should end with the saved name; a change of the tutorial maps, the "
         "menus or the monsters' moves needs tests/e2e/scripts/tutorial.moves found anew";
  EXPECT_EQ(state["campaignDir"], "tutorial");
  EXPECT_EQ(state["mapNumber"], maps + 1);
  EXPECT_EQ(state["campaignOver"], 1);
  const int score = state["mapStartScore"];
  EXPECT_EQ(state["score"], score) << "the last map was won, so its points count";
  EXPECT_GE(score, 100 * maps) << "every won map gives 100 points";

  std::string saved = ReadFile(data / "tutorial" / "high.txt");
  EXPECT_NE(saved.find("Tester  \r\n " + std::to_string(score) + " \r\n"), std::string::npos)
      << "the typed name with the final score\n" << saved;
  size_t lines = 0;
  for (char c : saved) lines += c == '\n';
  EXPECT_EQ(lines, 20u) << "ten entries of two lines";
}

}  // namespace
}  // namespace runeward
