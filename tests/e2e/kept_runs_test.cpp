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
  // A sitting that leaves map 1 at once, with no score for the table; W there plays the
  // top entry's run back, which comes to its table with finalScore, and a key then goes
  // back to the selector. Gives the dump taken after the playback.
  nlohmann::json WatchTheBestRun() {
    auto watched = Play(std::string(kToSelector) + "tap Enter\nframes 3\ntap Esc\nidle\n"
                            "screen " + (dir / "table.raw").string() + "\n"
                            "tap W\nidle\ndump " + (dir / "after.json").string() + "\ntap Enter\nframes 3\n",
                        "watched.json");
    EXPECT_EQ(watched.status, 0) << watched.err;
    const auto after = Dump("after.json");
    if (!after.contains("playback")) {
      ADD_FAILURE() << "no run was watched: " << after.dump();
      return after;
    }
    EXPECT_EQ(after["playback"]["reached"], true);
    EXPECT_EQ(after["playback"]["score"], finalScore);
    EXPECT_EQ(after["playback"]["exit"], "table");
    return after;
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

  // The second sitting watches Bob's run from the table.
  const auto after = WatchTheBestRun();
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

TEST_F(KeptRunsTest, AContinuedRunsEntryReplaysFromItsPlaceToItsScoreAndTheCheckerSaysSo) {
  // The first sitting leaves the campaign on map 3 (Ann's entry); the second continues it
  // there and wins it (Bob's entry, the top one).
  auto left = Play(std::string(kToSelector) + "tap Enter\nframes 3\n" + kWinMap + kWinMap +
                       "tap Esc\ntype Ann\\n\nframes 5\ntype x\nframes 5\n",
                   "left.json");
  ASSERT_EQ(left.status, 0) << left.err;
  const int startScore = Dump("left.json")["state"]["mapStartScore"];
  auto continued = Play(std::string(kToSelector) + "tap R\nframes 3\n" + kWinMap + kWinLastMap +
                            "type Bob\\n\nframes 5\ntype x\nframes 5\n",
                        "continued.json");
  ASSERT_EQ(continued.status, 0) << continued.err;
  ASSERT_EQ(Dump("continued.json")["exit"], "program-end");
  finalScore = Dump("continued.json")["state"]["mapStartScore"];
  ASSERT_GT(finalScore, startScore);
  ASSERT_FALSE(fs::exists(Place())) << "the campaign came to its end";

  // Ann's run left the table with her entry, and Bob's took its number; it keeps the
  // place it was continued from.
  ASSERT_FALSE(fs::exists(data / "tiny" / "run00002.txt"));
  const std::string run = ReadFile(data / "tiny" / "run00001.txt");
  EXPECT_NE(run.find("# entry " + std::to_string(finalScore) + " Bob     \n"), std::string::npos) << run;
  EXPECT_NE(run.find("# place tiny map 3\n# place tiny score " + std::to_string(startScore) + "\n"),
            std::string::npos) << run;
  EXPECT_NE(run.find("# place tiny entry " + std::to_string(startScore) + " Ann     \n"), std::string::npos) << run;

  // Played back from the table, it reaches Bob's score; the player's own places are as
  // the watching sitting left them.
  WatchTheBestRun();
  const std::string place = ReadFile(Place());
  EXPECT_NE(place.find("map 1\n"), std::string::npos) << "the watching sitting's own place: " << place;

  auto checked = testing::RunProgram(dir, {"--runs", data.string()}, RUNEWARD_CHECK_BINARY);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_NE(checked.out.find("tiny\\run00001.txt: the run of Bob, continued on map 3 from " +
                             std::to_string(startScore) + ", reaches its score " + std::to_string(finalScore)),
            std::string::npos) << checked.out;
}

}  // namespace
}  // namespace runeward
