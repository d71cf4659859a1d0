#include "screens/kept_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward {
namespace {

TEST(KeptRunsTest, AKeptRunReadsBackAndABrokenHeaderIsNone) {
  const KeptRun run{"", "tiny", KeptEntry{"Bob     ", 440}, 2, "seed 5\nidle\n"};
  const std::optional<KeptRun> back = ParseKeptRun(KeptRunText(run));
  ASSERT_NE(back, std::nullopt);
  EXPECT_EQ(back->campaign, "tiny");
  EXPECT_EQ(back->entry, run.entry);
  EXPECT_EQ(back->table, 2);
  EXPECT_EQ(back->script, KeptRunText(run)) << "the whole text is the script to play";
  for (const std::string& broken : std::vector<std::string>{
           "", "seed 5\n", "# campaign tiny\n# table 1\n", "# campaign tiny\n# entry 40 Bob\n# table 1\n",
           "# campaign tiny\n# entry x Bob     \n# table 1\n", "# campaign tiny\n# entry 40 Bob     \n# table 0\n",
           "# campaign tiny\n# entry 99999 Bob     \n# table 1\n"}) {
    EXPECT_EQ(ParseKeptRun(broken), std::nullopt) << broken;
  }
}

TEST(KeptRunsTest, AContinuedRunKeepsThePlacesItReplaysFrom) {
  KeptRun run{"", "tiny", KeptEntry{"Bob     ", 440}, 1, "seed 5\nidle\n"};
  run.places = {{"other", CampaignPlace{2, 0, "", std::nullopt}},
                {"tiny", CampaignPlace{3, 120, "00ff00ff00ff00ff", KeptEntry{"Ann     ", 120}}}};
  const std::string text = KeptRunText(run);
  EXPECT_NE(text.find("# table 1\n# place other map 2\n# place other score 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# place tiny entry 120 Ann     \n"), std::string::npos) << text;
  const std::optional<KeptRun> back = ParseKeptRun(text);
  ASSERT_NE(back, std::nullopt);
  EXPECT_EQ(back->places, run.places);
  EXPECT_EQ(ParseKeptRun(KeptRunText(KeptRun{"", "tiny", run.entry, 1, "idle\n"}))->places, CampaignPlaces{});

  // A place that is none, or one under a name that is no campaign's, makes no kept run:
  // a replay would lay its places out as files.
  const std::string head = "# campaign tiny\n# entry 440 Bob     \n# table 1\n";
  for (const char* broken : {"# place tiny map 3\n", "# place tiny map 0\n# place tiny score 1\n",
                                    "# place ../up map 3\n# place ../up score 1\n",
                                    "# place Tiny map 3\n# place Tiny score 1\n", "# place tiny\n"}) {
    EXPECT_EQ(ParseKeptRun(head + broken + "idle\n"), std::nullopt) << broken;
  }
}

TEST(KeptRunsTest, RunsOfEntriesThatLeftTheTableAreRemoved) {
  testing::TestGame t;
  t.game.campaignDir = "camp";
  t.game.tablesShown = 1;  // the session's first table
  t.Write("camp/high.txt", "");
  const KeptEntry ann{"Ann     ", 50}, bob{"Bob     ", 40}, cy{"Cy      ", 30};
  KeepRunOfEntry(t.game, "idle\n", ann, std::vector<KeptEntry>{ann});
  KeepRunOfEntry(t.game, "idle\n", bob, std::vector<KeptEntry>{ann, bob});
  ASSERT_EQ(KeptRuns(t.game, "camp").size(), 2u);
  EXPECT_NE(RunOfEntry(t.game, bob), std::nullopt);
  // Cy comes in, Ann's entry has gone (a table of three rows, for the test).
  KeepRunOfEntry(t.game, "idle\n", cy, std::vector<KeptEntry>{bob, cy});
  EXPECT_EQ(RunOfEntry(t.game, ann), std::nullopt);
  ASSERT_NE(RunOfEntry(t.game, cy), std::nullopt);
  EXPECT_EQ(RunOfEntry(t.game, cy)->file, "camp\\run00001.txt") << "the lowest free number";
  // An entry without a recording (a session that watched a run) keeps none, and still
  // tidies up.
  KeepRunOfEntry(t.game, std::nullopt, ann, std::vector<KeptEntry>{ann, cy});
  EXPECT_EQ(KeptRuns(t.game, "camp").size(), 1u);
  EXPECT_TRUE(t.Exists("camp/high.txt"));
}

}  // namespace
}  // namespace runeward
