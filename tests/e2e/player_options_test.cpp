// The player's options on the command line, the seed of recorded sessions, and what a
// headless run leaves alone.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

struct PlayerOptionsTest : ::testing::Test {
  fs::path dir = testing::MakeTempDataDir();
  std::string data;

  void SetUp() override {
    // The player's own directories are the test's, so nothing of the user's is read.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
    ASSERT_TRUE(fs::exists(fs::path(RUNEWARD_BUILD_DATA) / "global.dat"))
        << "the bundled data has not been built in " << RUNEWARD_BUILD_DATA;
    data = (dir / "data").string();
    fs::copy(RUNEWARD_BUILD_DATA, data, fs::copy_options::recursive);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  testing::ProgramResult Run(const std::vector<std::string>& args) {
    return testing::RunProgram(dir, args);
  }
  // A headless run of a script; its dump.
  nlohmann::json Play(const std::string& script, std::vector<std::string> extra = {}) {
    testing::WriteFile(dir, "script.txt", script);
    std::vector<std::string> args = {"--script", (dir / "script.txt").string(), "--data", data,
                                     "--dump", (dir / "dump.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    testing::ProgramResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(testing::ReadFile(dir / "dump.json"));
  }
};

TEST_F(PlayerOptionsTest, HelpListsThePlayersOptionsAndTheKeys) {
  testing::ProgramResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* text :
       {"--fullscreen", "--windowed", "--no-aspect", "--no-integer-scale", "--scale",
        "--no-gamepad", "--record", "Keys in play", "Space + arrow", "S + arrow", "M + arrow",
        "full stop", "keypad +", "Escape", "Alt+Enter, F11", "F12", "Game controllers",
        "settings.ini"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
}

TEST_F(PlayerOptionsTest, BadPlayerOptionsExitWithTwo) {
  testing::WriteFile(dir, "s.txt", "idle\n");
  std::string script = (dir / "s.txt").string();
  std::string record = (dir / "r.txt").string();
  std::vector<std::vector<std::string>> lines = {
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "big"},
      {"--fullscreen", "--windowed"},
      {"--record", record, "--headless"},
      {"--record", record, "--script", script},
      {"--record"},
  };
  for (const auto& line : lines) {
    testing::ProgramResult r = Run(line);
    EXPECT_EQ(r.status, 2) << line[0] << " " << (line.size() > 1 ? line[1] : "");
    EXPECT_FALSE(r.err.empty()) << line[0];
  }
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(PlayerOptionsTest, AScriptsSeedIsTheRunsSeed) {
  // Past the intro's first picture and through the squares of the logo, which come in
  // an order of the seed's.
  const std::string play = "idle\ntap Enter\nframes 60\n";
  nlohmann::json bySeedCommand = Play("seed 5\n" + play);
  nlohmann::json byOption = Play(play, {"--seed", "5"});
  nlohmann::json otherSeed = Play(play, {"--seed", "6"});
  EXPECT_EQ(bySeedCommand, byOption);
  EXPECT_NE(bySeedCommand["state"], otherSeed["state"]);
  // The command line wins over the script.
  EXPECT_EQ(Play("seed 5\n" + play, {"--seed", "6"}), otherSeed);
}

TEST_F(PlayerOptionsTest, AHeadlessRunLeavesThePlayersDirectoriesAlone) {
  Play("frames 3\n", {"--seed", "1"});
  EXPECT_FALSE(fs::exists(dir / "config"));
  EXPECT_FALSE(fs::exists(dir / "share"));
}

}  // namespace
}  // namespace runeward
