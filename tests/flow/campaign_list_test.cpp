/*
 * Checks how global.dat becomes the list of campaigns. Each test writes the file into a fresh
 * TestGame, calls LoadCampaignList and reads game.campaignList. The file is a run of items parted
 * by commas or line ends and taken in pairs, directory then title; an entry for custom maps
 * follows the last pair. Stored directories are filled with blanks to 8 characters and titles to
 * 24. Input that cannot be paired or does not fit ends in a FileError.
 */
#include "flow/campaign_list.h"

#include <gtest/gtest.h>

#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::TestGame;

// resize also cuts a text longer than the width, so expected values have to fit.
std::string Pad(const std::string& text, size_t width) {
  std::string s = text;
  s.resize(width, ' ');
  return s;
}

TEST(CampaignList, PairsThenCustomEntryThenFreeEntries) {
  TestGame t;
  t.Write("global.dat", "camp1, First Campaign\r\nCAMP2, Second\r\nthird,Third One\r\n");
  LoadCampaignList(t.game);
  const auto& list = t.game.campaignList;
  EXPECT_EQ(list[0].directory, Pad("camp1", 8));
  EXPECT_EQ(list[0].title, Pad("First Campaign", 24));
  EXPECT_EQ(list[1].directory, Pad("CAMP2", 8)) << "capitals stay as written";
  EXPECT_EQ(list[2].title, Pad("Third One", 24));
  EXPECT_EQ(list[3].directory, Pad("custom", 8));
  EXPECT_EQ(list[3].title, Pad("Custom Maps", 24));
  for (int i = 4; i < kCampaignEntries; ++i) EXPECT_EQ(list[i].directory, std::string(8, ' '));
}

TEST(CampaignList, QuotedTitleKeepsItsComma) {
  TestGame t;
  t.Write("global.dat", "a, \"Fire, Ice\"\r\nb, Other\r\n");
  LoadCampaignList(t.game);
  EXPECT_EQ(t.game.campaignList[0].title, Pad("Fire, Ice", 24));
  EXPECT_EQ(t.game.campaignList[1].directory, Pad("b", 8));
  EXPECT_EQ(t.game.campaignList[2].directory, Pad("custom", 8));
}

// Without quotes the title's comma parts two items. The four items a, Fire, Ice, last pair up as
// a/Fire and Ice/last, so the next line's first item becomes a title.
TEST(CampaignList, CommaInTitleShiftsThePairs) {
  TestGame t;
  t.Write("global.dat", "a, Fire, Ice\r\nlast\r\n");
  LoadCampaignList(t.game);
  EXPECT_EQ(t.game.campaignList[0].title, Pad("Fire", 24));
  EXPECT_EQ(t.game.campaignList[1].directory, Pad("Ice", 8));
  EXPECT_EQ(t.game.campaignList[1].title, Pad("last", 24));
  EXPECT_EQ(t.game.campaignList[2].directory, Pad("custom", 8));
}

// An empty line still counts as an item: it starts a second pair, whose title is then missing.
TEST(CampaignList, BrokenFilesAreFatal) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file at all
    const char* error;
  } cases[] = {
      {"missing", nullptr, "File not found"},
      {"empty", "", "Input past end of file"},
      {"title missing", "a, One\r\nb\r\n", "Input past end of file"},
      {"empty line at the end", "a, One\r\n\r\n", "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    // A null pointer writes no file, while "" writes an empty one; the two give different errors.
    if (c.contents) t.Write("global.dat", c.contents);
    try {
      LoadCampaignList(t.game);
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), c.error);
    }
  }
}

// Pairs c0 to c48 take entries 0 to 48, and the custom entry gets the last place, 49.
TEST(CampaignList, FortyNinePairsKeepRoomForTheCustomEntry) {
  TestGame t;
  std::string file;
  for (int i = 0; i < 49; ++i) {
    file.append("c").append(std::to_string(i)).append(", Title ").append(std::to_string(i)).append("\r\n");
  }
  t.Write("global.dat", file);
  LoadCampaignList(t.game);
  EXPECT_EQ(t.game.campaignList[48].directory, Pad("c48", 8));
  EXPECT_EQ(t.game.campaignList[49].directory, Pad("custom", 8));
  EXPECT_EQ(t.game.campaignList[49].title, Pad("Custom Maps", 24));
}

// Fifty pairs alone would fill entries 0 to 49 and leave no place for the custom entry; sixty do
// not fit even without it.
TEST(CampaignList, MoreCampaignsThanTheListHoldsAreATableOverflow) {
  // Campaigns beyond the room must not silently go missing.
  for (int pairs : {50, 60}) {
    SCOPED_TRACE(pairs);
    TestGame t;
    std::string file;
    for (int i = 0; i < pairs; ++i) file.append("c").append(std::to_string(i)).append(", Title\r\n");
    t.Write("global.dat", file);
    try {
      LoadCampaignList(t.game);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), "Subscript out of range");
      EXPECT_EQ(e.path(), "global.dat");
    }
  }
}

}  // namespace
}  // namespace runeward
