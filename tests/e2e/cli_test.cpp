// The program as a whole, run the way a user or a script runs it.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

// Starts the program with chosen arguments and checks its exit status, its printed text and the
// files it leaves behind. The fixtures pass the arguments on to RunProgram, and the tests read the
// game's state back from the JSON that --dump or a script's dump step writes. Three statuses are
// told apart: 0 for a run that ends as asked, 1 for one that fails at its work, 2 for a command
// line that is refused.
struct CliTest : ::testing::Test {
  std::filesystem::path dir = testing::MakeTempDataDir();

  void TearDown() override {
    // The error code overload keeps a failed removal from throwing, so cleaning up cannot fail a
    // test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  testing::ProgramResult Run(const std::vector<std::string>& args) {
    return testing::RunProgram(dir, args);
  }
};

TEST_F(CliTest, HelpListsEveryOption) {
  testing::ProgramResult r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--data", "--seed", "--headless", "--script", "--dump",
                             "--screen-out", "--window", "--max-frames", "--help",
                             "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

TEST_F(CliTest, VersionPrintsTheVersion) {
  testing::ProgramResult r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  // Only the start of the version is compared, so a new number after "0." does not break the test.
  EXPECT_NE(r.out.find("runeward 0."), std::string::npos) << r.out;
}

TEST_F(CliTest, BadCommandLinesExitWithTwo) {
  // A valid script, so that the last case below can be refused only for asking for --headless and
  // --window together.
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
    testing::ProgramResult r = Run(line);
    // "--bogus" and "--dump" stand alone in their lists, hence the size check before the second
    // word is printed.
    EXPECT_EQ(r.status, 2) << line[0] << " " << (line.size() > 1 ? line[1] : "");
    EXPECT_FALSE(r.err.empty()) << line[0];
  }
}

TEST_F(CliTest, AScriptWithABadLineIsABadCommandLine) {
  testing::WriteFile(dir, "bad.txt", "idle\njump Up\n");
  testing::ProgramResult r = Run({"--script", (dir / "bad.txt").string(), "--data", dir.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(CliTest, AMissingCampaignListIsAFatalFileError) {
  auto data = dir / "data";
  // With the palette file present, the first thing the run misses is global.dat, the name looked
  // for on the text screen below.
  testing::WriteFile(data, "grandpal.pal", std::string(768, '\x01'));
  auto dump = dir / "dump.json";
  auto screen = dir / "screen.raw";
  testing::ProgramResult r = Run({"--headless", "--seed", "5", "--data", data.string(), "--dump", dump.string(),
                  "--screen-out", screen.string()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("File not found"), std::string::npos) << r.err;

  // The dump is written even though the run fails with status 1, and it carries the same error
  // text as standard error.
  nlohmann::json state = nlohmann::json::parse(testing::ReadFile(dump));
  EXPECT_EQ(state["exit"], "file-error");
  EXPECT_EQ(state["error"], "File not found");
  ASSERT_TRUE(state["textScreen"].is_array());
  // The rows are joined with line breaks, so a phrase is found only if it stands whole within one
  // row.
  std::string text;
  for (const auto& row : state["textScreen"]) text += row.get<std::string>() + "\n";
  EXPECT_NE(text.find("File not found"), std::string::npos) << text;
  EXPECT_NE(text.find("global.dat"), std::string::npos) << text;
  EXPECT_EQ(testing::ReadFile(screen).size(), 64000u);
}

// Run adds nothing to the arguments here, so each test must pass --data itself.
struct BundledDataCliTest : testing::BundledDataTest {
  testing::ProgramResult Run(const std::vector<std::string>& args) {
    return testing::RunProgram(dir, args);
  }
};

TEST_F(BundledDataCliTest, FrameLimitEndsTheRunAndTheWordsBecomeTheCommandTail) {
  auto dump = dir / "dump.json";
  // Without a script the run would end at the intro's first wait for a key, after its
  // first frame; the limit ends it as that frame is shown.
  testing::ProgramResult r = Run({"--headless", "--seed", "7", "--max-frames", "1", "--data",
                                  data.string(), "--dump", dump.string(), "forest",
                                  "cave"});
  EXPECT_EQ(r.status, 0) << r.err;
  nlohmann::json state = nlohmann::json::parse(testing::ReadFile(dump));
  EXPECT_EQ(state["exit"], "frame-limit");
  EXPECT_TRUE(state["error"].is_null());
  EXPECT_EQ(state["frames"], 1);
  // The two loose words are joined by one space and put in capitals: "forest" and "cave" become
  // "FOREST CAVE".
  EXPECT_EQ(state["state"]["mapFileName"], "FOREST CAVE");
}

TEST_F(BundledDataCliTest, ScriptedRunsRepeatExactlyAndWriteTheirFiles) {
  testing::WriteFile(dir, "play.txt",
                     "frames 2\n"
                     "dump " + (dir / "mid.json").string() + "\n"
                     "screen " + (dir / "mid.png").string() + "\n"
                     "tap Esc\nidle\ntap Enter\nframes 20\n");
  // The two runs differ only in the name of their final dump, so any difference between the
  // results comes from the program.
  auto runOnce = [&](const std::string& name) {
    testing::ProgramResult r =
        Run({"--script", (dir / "play.txt").string(), "--seed", "11", "--data",
             data.string(), "--dump", (dir / name).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(testing::ReadFile(dir / name));
  };
  nlohmann::json first = runOnce("first.json");
  // Read before the second run, because that run plays the same script and writes mid.json again.
  nlohmann::json mid = nlohmann::json::parse(testing::ReadFile(dir / "mid.json"));
  nlohmann::json second = runOnce("second.json");

  EXPECT_EQ(first["exit"], "script-end");
  // This dump was taken by a script step while the run was still going, so it has no final exit
  // reason and fewer frames than the last one.
  EXPECT_EQ(mid["exit"], "running");
  EXPECT_LT(mid["frames"], first["frames"]);
  // These eight bytes are the PNG signature. The escape \x89 stops at the P, which is not a
  // hexadecimal digit.
  EXPECT_EQ(testing::ReadFile(dir / "mid.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(first, second) << "the same seed, data and input give the same run";
}

// --export and --import from the command line: what they say and how they exit.
struct ShareTest : testing::BundledDataTest {
  testing::ProgramResult Run(std::vector<std::string> args) {
    // The data directory goes in front of the test's own words: {"--import", zip} runs as --data,
    // the directory, --import, zip. The list is taken by value, so the caller's copy stays as it
    // was.
    args.insert(args.begin(), {"--data", data.string()});
    testing::ProgramResult result = testing::RunProgram(dir, args);
    // Windows writes its standard error in text mode: every line ends in CR LF there.
    std::erase(result.err, '\r');
    return result;
  }
};

// The steps depend on their order: the archive from the first export feeds every import up to the
// forced one, and whether the tutorial folder exists at that moment decides if an import is
// refused.
TEST_F(ShareTest, ExportThenImportAndAskBeforeReplacing) {
  const std::string zip = (dir / "tutorial.zip").string();
  testing::ProgramResult r = Run({"--export", "tutorial", zip});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("runeward: exported "), std::string::npos) << r.out;
  r = Run({"--import", zip});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "runeward: " + zip + ": the campaign \"tutorial\" is there already; --force replaces it\n");
  // With the folder gone, the same archive goes in without --force.
  std::filesystem::remove_all(data / "tutorial");
  r = Run({"--import", zip});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("runeward: imported tutorial into "), std::string::npos) << r.out;
  // The import just before put the campaign back, so this one succeeds only because of --force.
  r = Run({"--import", zip, "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = Run({"--export", "nothere", zip});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a campaign: it has no local.dat"), std::string::npos) << r.err;
  // A missing archive gives status 1, unlike a missing --script file, which is refused with 2.
  r = Run({"--import", (dir / "missing.zip").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}
#ifndef _WIN32
// "--script -" plays standard input as a script and "dump -" writes to standard output,
// so a program can play through a pipe; the run is the run of the same script in a file.
TEST_F(BundledDataCliTest, AScriptOnStandardInputPlaysAsTheSameScriptInAFile) {
  const std::string script = "idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\ntap Enter\n"
                             "frames 5\ndump -\ntap Down\nframes 10\n";
  testing::WriteFile(dir, "play.txt", script);
  testing::ProgramResult fromFile = Run({"--script", (dir / "play.txt").string(), "--seed", "11",
                                         "--data", data.string(), "--dump", (dir / "file.json").string()});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  // The command is put together by hand because the run needs its input and output redirected,
  // which Run has no argument for. Each path is quoted, as a temporary directory may hold
  // characters special to the shell.
  const std::string command = testing::ShellQuoted(RUNEWARD_BINARY) + " --script - --seed 11 --data " +
                              testing::ShellQuoted(data.string()) + " --dump " +
                              testing::ShellQuoted((dir / "piped.json").string()) + " <" +
                              testing::ShellQuoted((dir / "play.txt").string()) + " >" +
                              testing::ShellQuoted((dir / "out.txt").string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The final dumps are compared whole; seed, data and script text are the same, so only the way
  // the script arrives differs.
  EXPECT_EQ(nlohmann::json::parse(testing::ReadFile(dir / "piped.json")),
            nlohmann::json::parse(testing::ReadFile(dir / "file.json")));
  // Parsing takes the whole of standard output as one JSON document, so any other text printed
  // there would make it throw.
  const nlohmann::json mid = nlohmann::json::parse(testing::ReadFile(dir / "out.txt"));
  // The script still has "tap Down" and ten frames to go when it dumps, so the run is not over
  // yet.
  EXPECT_EQ(mid["exit"], "running");
  EXPECT_EQ(mid["state"]["mapNumber"], 1) << "the dump came when the first map had started";
}
#endif


}  // namespace
}  // namespace runeward
