/*
 * Checks how a player's progress through a campaign is kept as a small text file in the folder
 * placesDir names. The text form is tested by itself first, then the fingerprint taken of a
 * campaign's files, then storing, finding and forgetting places through a TestGame. The last test
 * works on a high-score table in memory, where a run's earlier entry is taken out before its new
 * score goes in.
 */
#include "state/campaign_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screens/high_scores.h"
#include "support/test_game.h"

namespace runeward {
namespace {

TEST(CampaignPlaceTest, APlaceReadsBackAsItWasWritten) {
  // The edge values are a negative start score, an empty fingerprint, a missing entry, an
  // all-blank name and -32768, the lowest 16-bit score. Names are padded to eight characters, so
  // their trailing spaces must survive the trip.
  const std::vector<CampaignPlace> places = {
      {3, 120, "00ff00ff00ff00ff", std::nullopt},
      {12, -5, "", KeptEntry{"Ann     ", 120}},
      {1, 0, "x", KeptEntry{"        ", -32768}},
  };
  for (const CampaignPlace& place : places) {
    EXPECT_EQ(ParsePlace(PlaceText(place)), place) << PlaceText(place);
  }
}

TEST(CampaignPlaceTest, AFileThatIsNoPlaceIsNone) {
  // The text with the zero byte needs its length of 15 given, since a plain literal would end at
  // that byte and the case would shrink to "map 3".
  for (const std::string& text : std::vector<std::string>{"", "map 3\n", "score 1\n", "map 0\nscore 1\n", "map x\nscore 1\n",
                                 "map 3\nscore 99999\n", "map 3\nscore 1\nentry 5 short\n",
                                 "map 3\nscore 1\nentry five Ann     \n", "map 3\nscore 1\nlevel 2\n",
                                 "map 3 \nscore 1\n", std::string("map 3\0\nscore 1\n", 15),
                                 // a control character in a line would not read back as written
                                 "map 3\nscore 1\nfiles ab\r\r\n", "map 3\nscore 1\nentry 5 Ann    \r\r\n",
                                 "map 3\nscore 1\nentry 5 An\tn    \n"}) {
    EXPECT_EQ(ParsePlace(text), std::nullopt) << text;
  }
  EXPECT_NE(ParsePlace("# a note\r\nmap 3\r\nscore 1\r\n"), std::nullopt) << "CR LF lines read too";
}

TEST(CampaignPlaceTest, TheFingerprintFollowsTheScriptAndTheMaps) {
  testing::TestGame t;
  t.Write("camp/local.dat", "[MAP1]\r\n");
  t.Write("camp/one.dat", "map");
  t.Write("camp/high.txt", "table");
  const std::string first = CampaignFingerprint(t.game, "camp");
  EXPECT_EQ(first.size(), 16u);
  t.Write("camp/high.txt", "another table");
  t.Write("camp/tiles.bsp", "picture");
  EXPECT_EQ(CampaignFingerprint(t.game, "camp    "), first) << "the table and pictures do not count";
  // The new content is as long as the old, so a fingerprint built from file sizes alone would fail
  // here.
  t.Write("camp/one.dat", "maq");
  EXPECT_NE(CampaignFingerprint(t.game, "camp"), first);
  // Puts the first content back, so that the added map is the only difference left that may count.
  // That map is empty, so its mere presence has to change the result.
  t.Write("camp/one.dat", "map");
  t.Write("camp/TWO.DAT", "");
  EXPECT_NE(CampaignFingerprint(t.game, "camp"), first) << "a map more";
  EXPECT_EQ(CampaignFingerprint(t.game, "none").size(), 16u) << "no directory, no crash";
}

TEST(CampaignPlaceTest, PlacesAreKeptOnlyInAPlayersFolder) {
  testing::TestGame t;
  t.game.campaignDir = "camp";
  t.game.mapNumber = 2;
  t.game.mapStartScore = 40;
  KeepCampaignPlace(t.game);  // no folder: nothing kept, nothing fails
  EXPECT_EQ(KeptPlace(t.game, "camp"), std::nullopt);

  t.game.placesDir = t.dir / "player" / "places";
  KeepCampaignPlace(t.game);
  // Upper case and padding must lead to the same place. This is an ASSERT because the next lines
  // dereference the optional.
  ASSERT_NE(KeptPlace(t.game, "CAMP    "), std::nullopt);
  EXPECT_EQ(KeptPlace(t.game, "camp")->map, 2);
  EXPECT_EQ(KeptPlace(t.game, "camp")->startScore, 40);
  KeepTableEntry(t.game, KeptEntry{"Bo      ", 40});
  EXPECT_EQ(KeptPlace(t.game, "camp")->entry, (KeptEntry{"Bo      ", 40}));
  // Nothing is left of the writing but the place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.game.placesDir),
                          std::filesystem::directory_iterator()), 1);
  ForgetCampaignPlace(t.game);
  EXPECT_EQ(KeptPlace(t.game, "camp"), std::nullopt);
  KeepTableEntry(t.game, KeptEntry{"Bo      ", 40});
  EXPECT_EQ(KeptPlace(t.game, "camp"), std::nullopt) << "an ended campaign gets no place back";

  // From player/places this name would lead to player/x.txt, the path checked below.
  t.game.campaignDir = "../x";
  KeepCampaignPlace(t.game);
  EXPECT_FALSE(std::filesystem::exists(t.dir / "player" / "x.txt")) << "no file outside the folder";
}

TEST(CampaignPlaceTest, AllThePlacesOfAFolderAndPlacesPutIntoOne) {
  testing::TestGame t;
  t.game.placesDir = t.dir / "places";
  EXPECT_EQ(AllKeptPlaces(t.game), CampaignPlaces{}) << "no folder yet";
  const CampaignPlace three{3, 120, "00ff00ff00ff00ff", KeptEntry{"Ann     ", 120}}, one{1, 0, "", std::nullopt};
  ASSERT_TRUE(PutPlace(t.game.placesDir, "tiny", three));
  ASSERT_TRUE(PutPlace(t.game.placesDir, "alpha", one));
  EXPECT_FALSE(PutPlace(t.game.placesDir, "../x", one)) << "no file outside the folder";
  EXPECT_FALSE(std::filesystem::exists(t.dir / "x.txt"));
  // Both files must be passed over: the first has the right ending but map 0 is refused, the
  // second holds a valid place but does not end in .txt.
  testing::WriteFile(t.game.placesDir, "broken.txt", "map 0\n");
  testing::WriteFile(t.game.placesDir, "notes.md", "map 3\nscore 1\n");
  EXPECT_EQ(AllKeptPlaces(t.game), (CampaignPlaces{{"alpha", one}, {"tiny", three}}));
}

TEST(TakeOutEarlierEntryTest, TheRunsEarlierEntryGivesWayToItsScoreNow) {
  HighScoreTable table;
  // Scores run from 100 down to 10 in steps of 10, so row i holds 100 - 10 * i.
  for (int i = 0; i < 10; ++i) {
    table[i] = HighScoreEntry{std::string(1, static_cast<char>('A' + i)) + "       ", static_cast<int16_t>(100 - 10 * i)};
  }
  table[7].name = "Ann     ";  // 30
  table[8].name = "Ann     ";  // 20
  struct Case {
    std::optional<KeptEntry> earlier;
    int16_t score;
    int entryRow;
    std::string gone;  // the name no longer in the table, "" when only J (10) drops out
  };
  const std::vector<Case> cases = {
      {KeptEntry{"Ann     ", 20}, 95, 1, "J       "},  // row 8 out; J stays; the run ranks 2nd
      {KeptEntry{"Ann     ", 20}, 20, 8, ""},          // as low as before: its old row
      {KeptEntry{"Bob     ", 20}, 95, 1, "J       "},  // not in the table: an ordinary entry
      {std::nullopt, 5, -1, ""},
  };
  for (const Case& c : cases) {
    HighScoreTable t = table;
    // Has to come before the new score is entered: with Ann's 20 gone a row is free, so 95 goes in
    // at row 1 and J keeps a place. In the other order J would already have been pushed out.
    TakeOutEarlierEntry(t, c.earlier);
    EXPECT_EQ(EnterHighScore(t, c.score), c.entryRow);
    int anns = 0, js = 0;
    for (const HighScoreEntry& e : t) {
      anns += e.name == "Ann     ";
      js += e.name == "J       ";
    }
    const bool tookOut = c.earlier && c.earlier->name == "Ann     ";
    EXPECT_EQ(anns, tookOut ? 1 : 2) << c.score;
    // J drops out only when a score is entered without a row having been freed, as with Bob's 95;
    // a score of 5 ranks below J's 10 and changes nothing.
    EXPECT_EQ(js, tookOut ? 1 : (c.entryRow >= 0 ? 0 : 1)) << c.score;
  }
}

}  // namespace
}  // namespace runeward
