// A campaign played over two sittings: left on map 3, continued there with the score
// that map began with, won to its end; the table then holds the run once.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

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

struct ContinueTest : testing::TinyCampaignTest {};

TEST_F(ContinueTest, LeftOnMapThreeContinuedThereAndWonTheTableHoldsTheRunOnce) {
  // The first sitting: two maps won, map 3 begun and left with Escape; the name goes
  // into the table.
  auto first = Play(std::string(kToSelector) + "tap Enter\nframes 3\n" + kWinMap + kWinMap +
                        "dump " + (dir / "map3.json").string() + "\n"
                        "tap Esc\ntype Ann\\n\nframes 5\ntype x\nframes 5\n",
                    "first.json");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(Dump("first.json")["exit"], "program-end");
  const auto map3 = Dump("map3.json")["state"];
  ASSERT_EQ(map3["mapNumber"], 3);
  const int startScore = map3["mapStartScore"];
  ASSERT_GT(startScore, 0);
  EXPECT_NE(ReadFile(data / "tiny" / "high.txt").find("Ann     \r\n " + std::to_string(startScore) + " \r\n"),
            std::string::npos);
  const std::string place = ReadFile(Place());
  EXPECT_NE(place.find("map 3\n"), std::string::npos) << place;
  EXPECT_NE(place.find("score " + std::to_string(startScore) + "\n"), std::string::npos) << place;
  EXPECT_NE(place.find("entry " + std::to_string(startScore) + " Ann     \n"), std::string::npos) << place;

  // The second sitting: R continues on map 3 with its start score; maps 3 and 4 won.
  auto second = Play(std::string(kToSelector) + "tap R\nframes 3\n"
                         "dump " + (dir / "continued.json").string() + "\n" + kWinMap +
                         "dump " + (dir / "map4.json").string() + "\n" + kWinLastMap +
                         "type Bob\\n\nframes 5\ntype x\nframes 5\n",
                     "second.json");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(Dump("second.json")["exit"], "program-end");
  const auto continued = Dump("continued.json")["state"];
  EXPECT_EQ(continued["mapNumber"], 3);
  EXPECT_EQ(continued["campaignDir"], "tiny");
  EXPECT_EQ(continued["score"], startScore);
  EXPECT_EQ(continued["mapStartScore"], startScore);
  const int finalScore = Dump("second.json")["state"]["mapStartScore"];
  EXPECT_GT(finalScore, startScore);

  // One entry for the run, with its final score; the entry of the first sitting is gone
  // and every other entry kept.
  const std::string table = ReadFile(data / "tiny" / "high.txt");
  EXPECT_EQ(table.find("Ann"), std::string::npos) << table;
  EXPECT_EQ(table.substr(0, 17), "Bob     \r\n " + std::to_string(finalScore) + " \r\n") << table;
  for (int i = 0; i < 9; ++i) EXPECT_NE(table.find("LOW" + std::to_string(i)), std::string::npos) << table;
  EXPECT_FALSE(fs::exists(Place())) << "a campaign played to its end has no place to continue";
}

TEST_F(ContinueTest, AChangedCampaignIsOfferedWithAWarningAndPlaysAsItIsNow) {
  auto first = Play(std::string(kToSelector) + "tap Enter\nframes 3\n" + kWinMap + kWinMap +
                        "tap Esc\nidle\ntap Enter\nframes 3\nscreen " + (dir / "kept.raw").string() + "\n",
                    "first.json");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(fs::exists(Place()));
  // The campaign loses its last two maps: map 3 is gone from the script.
  std::string local = ReadFile(data / "tiny" / "local.dat");
  local = local.substr(0, local.find("[MAP3]"));
  WriteFile(data / "tiny", "local.dat", local);
  auto second = Play(std::string(kToSelector) + "screen " + (dir / "changed.raw").string() +
                         "\ntap R\ntype Cy\\n\nframes 5\ntype x\nframes 5\n",
                     "second.json");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(ReadFile(dir / "kept.raw"), ReadFile(dir / "changed.raw")) << "the change is shown";
  // Continued, the campaign has no map 3: its table follows, with the score map 3 began
  // with, and nothing is left to continue.
  EXPECT_EQ(Dump("second.json")["exit"], "program-end");
  EXPECT_EQ(ReadFile(data / "tiny" / "high.txt").substr(0, 17), "Cy      \r\n 220 \r\n");
  EXPECT_FALSE(fs::exists(Place()));
}

}  // namespace
}  // namespace runeward
