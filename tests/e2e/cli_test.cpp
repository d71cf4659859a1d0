// The program as a whole, run the way a user or a script runs it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward {
namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct CliTest : ::testing::Test {
  std::filesystem::path dir = testing::MakeTempDataDir();

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  Result Run(const std::vector<std::string>& args) {
    std::string command = Quoted(RUNEWARD_BINARY);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    auto out = dir / "stdout.txt";
    auto err = dir / "stderr.txt";
    command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
    int raw = std::system(command.c_str());
    Result result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = testing::ReadFile(out);
    result.err = testing::ReadFile(err);
    return result;
  }
};

TEST_F(CliTest, HelpListsEveryOption) {
  Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--data", "--seed", "--headless", "--script", "--dump",
                             "--screen-out", "--window", "--max-frames", "--help",
                             "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

TEST_F(CliTest, VersionPrintsTheVersion) {
  Result r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("runeward 0."), std::string::npos) << r.out;
}

TEST_F(CliTest, BadCommandLinesExitWithTwo) {
  testing::WriteFile(dir, "good.txt", "idle\n");
  std::string good = (dir / "good.txt").string();
  std::vector<std::vector<std::string>> lines = {
      {"--bogus"},
      {"--max-frames", "-1"},
      {"--max-frames", "many"},
      {"--seed", "noon"},
      {"--dump"},
      {"--script", (dir / "missing.txt").string()},
      {"--data", (dir / "missing").string()},
      {"--headless", "--window", "--script", good},
  };
  for (const auto& line : lines) {
    Result r = Run(line);
    EXPECT_EQ(r.status, 2) << line[0] << " " << (line.size() > 1 ? line[1] : "");
    EXPECT_FALSE(r.err.empty()) << line[0];
  }
}

TEST_F(CliTest, AScriptWithABadLineIsABadCommandLine) {
  testing::WriteFile(dir, "bad.txt", "idle\njump Up\n");
  Result r = Run({"--script", (dir / "bad.txt").string(), "--data", dir.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(CliTest, AMissingCampaignListIsAFatalFileError) {
  auto data = dir / "data";
  testing::WriteFile(data, "grandpal.pal", std::string(768, '\x01'));
  auto dump = dir / "dump.json";
  auto screen = dir / "screen.raw";
  Result r = Run({"--headless", "--seed", "5", "--data", data.string(), "--dump", dump.string(),
                  "--screen-out", screen.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("File not found"), std::string::npos) << r.err;

  nlohmann::json state = nlohmann::json::parse(testing::ReadFile(dump));
  EXPECT_EQ(state["exit"], "file-error");
  EXPECT_EQ(state["error"], "File not found");
  ASSERT_TRUE(state["textScreen"].is_array());
  std::string text;
  for (const auto& row : state["textScreen"]) text += row.get<std::string>() + "\n";
  EXPECT_NE(text.find("File not found"), std::string::npos) << text;
  EXPECT_NE(text.find("global.dat"), std::string::npos) << text;
  EXPECT_EQ(testing::ReadFile(screen).size(), 64000u);
}

}  // namespace
}  // namespace runeward
