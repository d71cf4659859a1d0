// The run behind a high score: kept beside the table when the entry is made, played back
// from the table with W, and checked against the campaign as it is now.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/test_game.h"
#include "support/tiny_campaign.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using testing::tiny::kToSelector;
using testing::tiny::kWinLastMap;
using testing::tiny::kWinMap;

struct KeptRunsTest : testing::TinyCampaignTest {
  // The first sitting: the whole campaign won, Bob's entry at the top of the table.
  void WinTheCampaign() {
    auto won = Play(std::string(kToSelector) + "tap Enter\nframes 3\n" + kWinMap + kWinMap + kWinMap +
                        kWinLastMap + "type Bob\\n\nframes 5\ntype x\nframes 5\n",
                    "won.json");
    ASSERT_EQ(won.status, 0) << won.err;
    ASSERT_EQ(Dump("won.json")["exit"], "program-end");
    finalScore = Dump("won.json")["state"]["mapStartScore"];
  }
  int finalScore = 0;
};

TEST_F(KeptRunsTest, TheTopEntrysRunIsKeptAndPlayedBackFromTheTableToTheSameScore) {
  ASSERT_NO_FATAL_FAILURE(WinTheCampaign());
  const std::string table = ReadFile(data / "tiny" / "high.txt");
  EXPECT_EQ(table.substr(0, 17), "Bob     \r\n " + std::to_string(finalScore) + " \r\n") << "high.txt as ever";
  const std::string run = ReadFile(data / "tiny" / "run00001.txt");
  EXPECT_NE(run.find("# entry " + std::to_string(finalScore) + " Bob     \n"), std::string::npos) << run;
  EXPECT_NE(run.find("\nseed 5\n"), std::string::npos) << run;

  // The second sitting leaves map 1 at once, with no score for the table; W there plays
  // Bob's run back, and a key then goes back to the selector.
  auto watched = Play(std::string(kToSelector) + "tap Enter\nframes 3\ntap Esc\nidle\n"
                          "screen " + (dir / "table.raw").string() + "\n"
                          "tap W\nidle\ndump " + (dir / "after.json").string() + "\ntap Enter\nframes 3\n",
                      "watched.json");
  ASSERT_EQ(watched.status, 0) << watched.err;
  const auto after = Dump("after.json");
  ASSERT_TRUE(after.contains("playback")) << after.dump();
  EXPECT_EQ(after["playback"]["reached"], true);
  EXPECT_EQ(after["playback"]["score"], finalScore);
  EXPECT_EQ(after["playback"]["exit"], "table");
  EXPECT_EQ(after["state"]["campaignDir"], "tiny") << "the game's own state is the table's again";
  EXPECT_EQ(after["state"]["mapStartScore"], 0);
  EXPECT_EQ(ReadFile(data / "tiny" / "high.txt"), table) << "watching changes no table";
  EXPECT_FALSE(Dump("won.json").contains("playback")) << "a dump without a run watched is as it was";
}

TEST_F(KeptRunsTest, TheCheckerReportsARunTheChangedCampaignNoLongerLeadsTo) {
  ASSERT_NO_FATAL_FAILURE(WinTheCampaign());
  auto fine = testing::RunProgram(dir, {"--runs", data.string()}, RUNEWARD_CHECK_BINARY);
  EXPECT_EQ(fine.status, 0) << fine.out << fine.err;
  EXPECT_NE(fine.out.find("tiny\\run00001.txt: the run of Bob reaches its score " + std::to_string(finalScore)),
            std::string::npos) << fine.out;

  // Map 2 now has a wall in the way: the run's third step east no longer leaves it.
  std::string map = ReadFile(data / "tiny" / "east2.dat");
  map[7 * 32 + 29] = 'w';
  WriteFile(data / "tiny", "east2.dat", map);
  auto changed = testing::RunProgram(dir, {"--runs", data.string()}, RUNEWARD_CHECK_BINARY);
  EXPECT_EQ(changed.status, 1) << changed.out << changed.err;
  EXPECT_NE(changed.out.find("tiny\\run00001.txt: error: the run of Bob no longer reaches its score " +
                             std::to_string(finalScore)),
            std::string::npos) << changed.out;
  EXPECT_TRUE(fs::exists(data / "tiny" / "run00001.txt")) << "reported, not deleted";
}

}  // namespace
}  // namespace runeward
