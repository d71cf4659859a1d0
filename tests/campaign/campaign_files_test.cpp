/*
 * Checks the readers of the campaign's text files: single items and integers first, then the
 * campaign list, the script, the custom list, maps and high scores. Apart from the line-end check,
 * which takes its text directly, the cases write files into a fresh directory through Put, read
 * them through the fixture's Files object, and compare the parsed values and the findings. A
 * findings vector used for a second parse is cleared first, so that old findings cannot satisfy
 * the new check.
 */
#include "campaign/campaign_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/program_exit.h"
#include "platform/text.h"

namespace runeward::tools {
namespace {

namespace fs = std::filesystem;

// Files over a data directory of the test's own, where each case puts the file it reads.
class CampaignFilesTest : public ::testing::Test {
 protected:
  // root_ is declared before files, so the directory exists by the time Files is given it;
  // swapping the two members would hand over a path not yet constructed.
  CampaignFilesTest() : root_(MakeRoot()), files(root_) {}
  ~CampaignFilesTest() override {
    // Channels that a failed case left open are closed before their files go. The error code keeps
    // a failed removal from throwing, which in a destructor would end the program.
    files.CloseAll();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Writes the file and gives its DOS path.
  std::string Put(const std::string& dosPath, const std::string& bytes) {
    const fs::path path = root_ / FindingName(dosPath);
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller opens the file. A second Put to the same path replaces the contents.
    std::ofstream(path, std::ios::binary) << bytes;
    return dosPath;
  }

 private:
  static fs::path MakeRoot() {
    // The process id keeps parallel runs apart and the counter keeps the fixtures of one run
    // apart; the removal below clears what an earlier process with the same id left.
    static int counter = 0;
    fs::path root = fs::temp_directory_path() /
                    ("runeward-campaign-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
  }

  fs::path root_;

 protected:
  Files files;
};

std::vector<std::string> Messages(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const Finding& f : findings) out.push_back(FormatFinding(f));
  return out;
}

// True when the full text of a finding, file and line included, contains part. Others may stand
// beside it, so this does not show that there are no more.
bool Mentions(const std::vector<Finding>& findings, const std::string& part) {
  for (const Finding& f : findings)
    if (FormatFinding(f).find(part) != std::string::npos) return true;
  return false;
}

using TextFileTest = CampaignFilesTest;

TEST_F(TextFileTest, ItemsComeWithTheLineTheyBeginOn) {
  // Blanks around an item are dropped, a quoted comma belongs to the item, an empty line gives one
  // empty item, and the last item needs no line end.
  TextFile reader(files, Put("items.txt", "  first , second\r\n\"a, b\" ,third\r\n\r\nlast"));
  std::vector<std::pair<std::string, int>> items;
  while (auto item = reader.ReadItem()) items.push_back({item->text, item->line});
  std::vector<std::pair<std::string, int>> expected = {
      {"first", 1}, {"second", 1}, {"a, b", 2}, {"third", 2}, {"", 3}, {"last", 4}};
  EXPECT_EQ(items, expected);
  EXPECT_TRUE(reader.AtEnd());
}

TEST_F(TextFileTest, IntegersAsTheGameReadsThem) {
  TextFile reader(files, Put("numbers.txt", " 120 \r\n-32768\r\n32768\r\nx1\r\n\r\n1x\r\n"));
  // Declarators are evaluated from left to right, so a to f take the items in file order.
  auto a = reader.ReadInteger(), b = reader.ReadInteger(), c = reader.ReadInteger(), d = reader.ReadInteger();
  auto e = reader.ReadInteger(), f = reader.ReadInteger();
  // An item that is not a number still comes back, with valid false and its text and line kept;
  // the end of the file gives no result at all.
  ASSERT_TRUE(a && b && c && d && e && f);
  EXPECT_TRUE(a->valid);
  EXPECT_EQ(a->value, 120);
  EXPECT_TRUE(b->valid);
  EXPECT_EQ(b->value, -32768);
  EXPECT_FALSE(c->valid);  // the game's "Overflow"
  EXPECT_EQ(c->text, "32768");
  EXPECT_EQ(c->line, 3);
  EXPECT_FALSE(d->valid);  // the game's "Type mismatch"
  EXPECT_EQ(d->text, "x1");
  EXPECT_EQ(d->line, 4);
  EXPECT_FALSE(e->valid);  // an empty line holds no number
  EXPECT_EQ(e->text, "");
  EXPECT_TRUE(f->valid);  // the game takes the number the item begins with
  EXPECT_EQ(f->value, 1);
  EXPECT_EQ(f->line, 6);
  EXPECT_FALSE(reader.ReadInteger());
}

TEST_F(TextFileTest, OpensAsTheGameDoesAndClosesItsChannel) {
  Put("camp/local.dat", "a\r\n");
  {
    // The name differs from the stored one in case and slash and must still match. The inner scope
    // ends the reader, which has to free channel 1.
    TextFile reader(files, "CAMP\\Local.DAT");
    EXPECT_EQ(reader.ReadItem()->text, "a");
    EXPECT_TRUE(files.IsOpen(1));
  }
  EXPECT_FALSE(files.IsOpen(1));
  // An object whose constructor throws gets no destructor call, so the constructor itself must
  // leave no channel taken.
  EXPECT_THROW(TextFile(files, "camp\\high.txt"), FileError);
  EXPECT_FALSE(files.IsOpen(1));
}

TEST(CheckLineEndsTest, NamesTheFirstBareLf) {
  std::vector<Finding> findings;
  CheckLineEnds("a.txt", "one\r\ntwo\nthree\n", findings);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(FormatFinding(findings[0]), "a.txt:2: line ends with LF alone; the game needs CR LF");
  findings.clear();
  CheckLineEnds("b.txt", "one\r\ntwo\r\n", findings);
  EXPECT_TRUE(findings.empty());
}

using ParseCampaignListTest = CampaignFilesTest;

TEST_F(ParseCampaignListTest, PairsAndTheirLimits) {
  std::vector<Finding> findings;
  auto entries = ParseCampaignList(
      files, Put("global.dat", "tutorial, First Steps\r\nfarawaylands, A title that is far too long\r\nx, Hash #1\r\n"),
      findings);
  // Entries over a limit are reported yet still returned, so the third pair is entries[2].
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].directory, "tutorial");
  EXPECT_EQ(entries[0].title, "First Steps");
  EXPECT_EQ(entries[2].line, 3);
  EXPECT_TRUE(Mentions(findings, "global.dat:2: directory \"farawaylands\" is longer than 8"));
  EXPECT_TRUE(Mentions(findings, "global.dat:2: title \"A title that is far too long\" is longer than 24"));
  EXPECT_TRUE(Mentions(findings, "global.dat:3: title has the character '#'"));

  findings.clear();
  // The empty second line reads as an item, hence as a directory with no title after it.
  ParseCampaignList(files, Put("global.dat", "tutorial, First Steps\r\n\r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "without its title")) << ::testing::PrintToString(Messages(findings));
}

using ParseCampaignScriptTest = CampaignFilesTest;

TEST_F(ParseCampaignScriptTest, SectionsInheritAndEnd) {
  std::vector<Finding> findings;
  const std::string script =
      "[MAP1]\r\nfilename, one\r\ntileset, rock\r\nobjective, KILLER\r\nscreen-won, won\r\nscreen-lost, lost\r\n"
      "night\r\nrainy, 1\r\norc-ghost, 2\r\n[/MAP1]\r\n"
      "[MAP2]\r\nfilename, two\r\nobjective, item\r\n[/MAP2]\r\n";
  auto maps = ParseCampaignScript(files, Put("local.dat", script), findings);
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(Messages(findings));
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].objective, "killer");
  EXPECT_EQ(maps[0].night, 1);
  EXPECT_EQ(maps[0].rainy, 1);
  EXPECT_EQ(maps[0].orcGhost, 2);
  EXPECT_EQ(maps[1].mapFileName, "two");
  EXPECT_EQ(maps[1].tilesetName, "rock");  // kept from map 1
  EXPECT_EQ(maps[1].screenWon, "won");
  EXPECT_EQ(maps[1].night, 0);  // not kept
  EXPECT_EQ(maps[1].rainy, 0);
  EXPECT_EQ(maps[1].orcGhost, 0);
  EXPECT_EQ(maps[1].line, 11);
}

// Each script must give the named finding; others may come with it. Sections are followed by
// number from 1 without a gap, so [MAP3] right after [MAP1] is out of reach. Section names must be
// in capitals, although the value KILLER is accepted and lowered in the test above.
TEST_F(ParseCampaignScriptTest, Faults) {
  struct Case {
    const char* script;
    const char* finding;
  };
  const Case cases[] = {
      {"[MAP1]\r\nfilename, one\r\n[MAP2]\r\n", "local.dat:1: [MAP1] is never closed by [/MAP1]"},
      {"[MAP1]\r\nfilname, one\r\n[/MAP1]\r\n", "local.dat:2: unknown key \"filname\""},
      {"[MAP1]\r\ncloudy, yes\r\n[/MAP1]\r\n", "value \"yes\" of \"cloudy\" is not a number"},
      {"[MAP1]\r\nfilename\r\n[/MAP1]\r\n", "key \"filename\" has no value"},
      {"[MAP1]\r\n[/MAP1]\r\n[MAP3]\r\n[/MAP3]\r\n", "local.dat:3: [MAP3] is never reached"},
      {"[MAP2]\r\n[/MAP2]\r\n", "the script has no section [MAP1]"},
      {"[map1]\r\n[/map1]\r\n", "the script has no section [MAP1]"},
      // An opening item that is the last item of the file counts as missing.
      {"[MAP1]", "the script has no section [MAP1]"},
  };
  for (const Case& c : cases) {
    std::vector<Finding> findings;
    ParseCampaignScript(files, Put("local.dat", c.script), findings);
    EXPECT_TRUE(Mentions(findings, c.finding)) << c.script << " gave " << ::testing::PrintToString(Messages(findings));
  }
}

using ParseCustomListTest = CampaignFilesTest;

TEST_F(ParseCustomListTest, SeparatorsAndLimits) {
  std::vector<Finding> findings;
  // Maps stand before the first dashed line and tilesets between it and the second; both lines are
  // required, even at the end of the file.
  auto lists = ParseCustomList(files, Put("custom.txt", "one\r\ntwo\r\n--------\r\nrock\r\n--------\r\n"), findings);
  EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(Messages(findings));
  ASSERT_EQ(lists.maps.size(), 2u);
  ASSERT_EQ(lists.tilesets.size(), 1u);
  EXPECT_EQ(lists.tilesets[0].text, "rock");

  findings.clear();
  ParseCustomList(files, Put("custom.txt", "one\r\ntwo\r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "not followed by a \"--------\" line"));

  findings.clear();
  ParseCustomList(files, Put("custom.txt", "one\r\n--------\r\nrock\r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "not closed by a \"--------\" line"));

  findings.clear();
  ParseCustomList(files, Put("custom.txt", "longmapname\r\n--------\r\nrock\r\n--------\r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "custom.txt:1: name \"longmapname\" is longer than 8"));
}

using ParseMapFileTest = CampaignFilesTest;

TEST_F(ParseMapFileTest, RowsAsTheGameReadsThem) {
  std::string bytes;
  for (int y = 0; y < 15; ++y) {
    if (y == 2) bytes += "  w leading blanks";
    else if (y == 4) bytes += "ww,ww";
    else if (y == 6) bytes += std::string(31, 'w');
    else bytes += "w*";
    bytes += "\r\n";
  }
  std::vector<Finding> findings;
  MapRows rows = ParseMapFile(files, Put("m.dat", bytes), findings);
  EXPECT_TRUE(Mentions(findings, "m.dat:3:1: row begins with a blank"));
  EXPECT_TRUE(Mentions(findings, "m.dat:5:3: a comma ends the row early"));
  EXPECT_TRUE(Mentions(findings, "m.dat:7:31: row is longer than 30 cells"));
  EXPECT_EQ(rows[0], FixedWidth("w*", 30));
  // Leading blanks are dropped and not kept as cells, which shifts the whole row to the left.
  EXPECT_EQ(rows[2], FixedWidth("w leading blanks", 30));
  EXPECT_EQ(rows[4], FixedWidth("ww", 30));
  EXPECT_EQ(rows[5], FixedWidth("ww", 30));  // the rest of the line became the next row
  EXPECT_EQ(rows[6], FixedWidth("w*", 30));

  findings.clear();
  ParseMapFile(files, Put("short.dat", "w*\r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "short.dat: fewer than 15 rows"));
}

using ParseHighScoresTest = CampaignFilesTest;

TEST_F(ParseHighScoresTest, TenEntriesInOrder) {
  std::string bytes;
  // The name keeps its trailing blanks, unlike a text item, while the blanks around the score do
  // not matter. Scores fall from 1000 to 100.
  for (int i = 0; i < 10; ++i) bytes += "Name    \r\n " + std::to_string(1000 - 100 * i) + " \r\n";
  std::vector<Finding> findings;
  auto table = ParseHighScores(files, Put("high.txt", bytes), findings);
  EXPECT_TRUE(findings.empty());
  ASSERT_EQ(table.size(), 10u);
  EXPECT_EQ(table[0].name, "Name    ");
  EXPECT_EQ(table[9].score, 100);

  findings.clear();
  // Two entries with a rising score must give both findings, so the order is checked even when the
  // table is short.
  ParseHighScores(files, Put("high.txt", "A\r\n 5 \r\nB\r\n 9 \r\n"), findings);
  EXPECT_TRUE(Mentions(findings, "fewer than ten entries"));
  EXPECT_TRUE(Mentions(findings, "not in descending order"));
}

}  // namespace
}  // namespace runeward::tools
