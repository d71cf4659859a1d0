/*
 * Tests the data checker by building a small data directory without faults and then spoiling it.
 * SetUp writes the directory anew for each test of the fixture; a Spoil case changes one part and
 * looks for one finding among those returned, while a HintCase puts a hint into the script and
 * compares the complete list. The fault cases rest on the first test, which shows that the
 * untouched directory gives no findings. Positions in findings count from 1 and indexes into the
 * map rows from 0, so rows[1][5] is reported as 2:6.
 */
#include "campaign/data_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "databuild/image_files.h"

namespace runeward::tools {
namespace {

namespace fs = std::filesystem;

// An empty canvas as picture bytes. The cases need a file of the right length, 64011 bytes, and do
// not depend on what it shows.
std::string Screen() { return databuild::ScreenImageBytes(databuild::Canvas()); }

std::string MapText(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\r\n";
  return text;
}

// The hero (*) starts in a corridor with two keys (k) and a door (d) at index 7. In the wall below
// lie the item (i) at index 14 and the final door (y) at index 20, both past the door. The door
// and the final door take a key each, so two keys are just enough. The script plays this map for
// both objectives, so both have to stay within reach. Short rows bring the map to its 15.
const std::vector<std::string> kGoodMap = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "w* kk  d  p     a   c        w", "wwwwwwwwwwwwwwiwwwwwywwwwwwwww",
    "w", "w", "w", "w", "w", "w", "w", "w", "w", "w", "w", "w"};

// A small data directory the checker finds nothing wrong with; each case spoils one thing.
class DataCheckerTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info->name();
    for (char& c : name) if (c == '/') c = '_';
    root_ = fs::temp_directory_path() / ("runeward-check-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root_);
    Write("font.fnt", std::string(600, '\0'));
    // 63 is the highest value a colour part may have, so this palette sits right on the limit.
    Write("grandpal.pal", std::string(768, '\x3F'));
    for (const char* picture : {"quintavo", "logo2", "gfxlogo", "selector", "custom"})
      Write(std::string(picture) + ".bsp", Screen());
    Write("pen.bsp", databuild::BlockImageBytes(databuild::Grid{16, 5, std::vector<uint8_t>(80, 1)}));
    Write("global.dat", "one, The One\r\n");
    // The second section names no tileset or pictures and takes them from the first. It plays m1
    // again for the item, so a change to that map is judged for two objectives.
    Write("one/local.dat",
          "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, final_door\r\nscreen-won, won\r\n"
          "screen-lost, lost\r\n[/MAP1]\r\n[MAP2]\r\nfilename, m1\r\nobjective, item\r\n[/MAP2]\r\n");
    Write("one/m1.dat", MapText(kGoodMap));
    for (const char* picture : {"rock", "won", "lost", "gui", "highscr"}) Write(std::string("one/") + picture + ".bsp", Screen());
    std::string high;
    // Ten entries falling from 100 to 91, since a shorter table or a rising score would be a
    // finding.
    for (int i = 0; i < 10; ++i) high += "Name    \r\n " + std::to_string(100 - i) + " \r\n";
    Write("one/high.txt", high);
    Write("custom/custom.txt", "c1\r\n--------\r\nrock\r\n--------\r\n");
    Write("custom/c1.dat", MapText(kGoodMap));
    for (const char* picture : {"rock", "gui", "winner1", "loser1"}) Write(std::string("custom/") + picture + ".bsp", Screen());
  }
  void TearDown() override { fs::remove_all(root_); }

  const fs::path& Root() const { return root_; }
  // Public, like Root, because the Spoil functions work on the fixture from outside. Writing a
  // path again replaces the file, which is how most cases spoil it.
  void Write(const std::string& relative, const std::string& bytes) {
    fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

 protected:
  fs::path root_;
};

TEST_F(DataCheckerTest, AGoodDirectoryHasNoFindings) {
  auto findings = CheckDataDirectory(root_);
  // Each finding becomes a failure of its own, so a fixture gone wrong shows everything the
  // checker objects to at once.
  for (const auto& f : findings) ADD_FAILURE() << FormatFinding(f);
}

TEST_F(DataCheckerTest, ATuneOfTheCampaignOrOfTheDataIsFound) {
  // Map 1 names a tune in the campaign's own directory and map 2 one in music. Shared must match
  // shared.txt despite the capital.
  Write("one/local.dat",
        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, final_door\r\nscreen-won, won\r\n"
        "screen-lost, lost\r\nmusic, own\r\n[/MAP1]\r\n[MAP2]\r\nmusic, Shared\r\n[/MAP2]\r\n");
  Write("one/own.txt", "tempo 100\r\n");
  Write("music/shared.txt", "tempo 100\r\n");
  for (const auto& f : CheckDataDirectory(root_)) ADD_FAILURE() << FormatFinding(f);
}

// A single map file is checked with its directory as the data directory: for the
// objectives its campaign's script plays it for, or as a custom map.
TEST_F(DataCheckerTest, MapFileAlone) {
  EXPECT_TRUE(CheckMapFile(root_ / "one/m1.dat").empty());
  EXPECT_TRUE(CheckMapFile(root_ / "custom/c1.dat").empty());

  auto rows = kGoodMap;
  rows[2] = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww";  // neither item nor final door
  // Index 5 is floor between the keys and the door, so a code that turns into floor leaves the way
  // open.
  rows[1][5] = 'x';
  Write("one/m1.dat", MapText(rows));
  Write("custom/c1.dat", MapText(rows));
  Write("one/local.dat", "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, leave_east\r\nscreen-won, won\r\n"
                         "screen-lost, lost\r\n[/MAP1]\r\n");
  // A map checked alone is reported under the path it was given, not under one relative to the
  // data directory.
  const std::string m1 = (root_ / "one/m1.dat").string();
  std::vector<std::string> found;
  for (const Finding& f : CheckMapFile(root_ / "one/m1.dat")) found.push_back(FormatFinding(f));
  EXPECT_EQ(found, (std::vector<std::string>{
                       m1 + ":2:6: unknown code 'x' becomes floor",
                       m1 + ":2:30: the objective (leave_east) cannot be met: no cell of the east edge can be reached"}));
  // Played for any objective, the monsters can still be killed.
  found.clear();
  for (const Finding& f : CheckMapFile(root_ / "custom/c1.dat")) found.push_back(FormatFinding(f));
  EXPECT_EQ(found, (std::vector<std::string>{(root_ / "custom/c1.dat").string() + ":2:6: unknown code 'x' becomes floor"}));
}

// Maps and scripts share the extension .dat, so local.dat and global.dat are told apart by name.
// Case does not matter, and the name may come with or without a directory.
TEST(IsMapFileNameTest, TellsMapsFromScripts) {
  EXPECT_TRUE(IsMapFileName("data/quest/wood.dat"));
  EXPECT_TRUE(IsMapFileName("WOOD.DAT"));
  EXPECT_FALSE(IsMapFileName("data/quest/local.dat"));
  EXPECT_FALSE(IsMapFileName("global.dat"));
  EXPECT_FALSE(IsMapFileName("data/quest/high.txt"));
}

// A single fault: change spoils the good directory, and finding is text that must appear in one of
// the checker's findings.
struct Spoil {
  const char* name;
  std::function<void(DataCheckerTest&)> change;
  const char* finding;
};

class DataCheckerFaults : public DataCheckerTest, public ::testing::WithParamInterface<Spoil> {};

// A change can cause several findings, as when the map that both sections play loses its item. The
// wanted one is therefore searched for, and a failure lists them all.
TEST_P(DataCheckerFaults, AreFound) {
  GetParam().change(*this);
  auto findings = CheckDataDirectory(root_);
  bool found = false;
  std::string all;
  for (const auto& f : findings) {
    all += FormatFinding(f) + "\n";
    found |= FormatFinding(f).find(GetParam().finding) != std::string::npos;
  }
  EXPECT_TRUE(found) << "expected \"" << GetParam().finding << "\" in:\n" << all;
}

void Remove(DataCheckerTest& t, const char* relative) { fs::remove(t.Root() / relative); }

// The names become test names, so they must differ and hold no blanks or punctuation. In
// BrightPalette the 768th byte is 0x40, or 64: the third part of colour 255, and one above the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Spoils, DataCheckerFaults,
    ::testing::Values(
        Spoil{"ShortFont", [](DataCheckerTest& t) { t.Write("font.fnt", std::string(599, '\0')); },
              "font.fnt: holds 599 bytes instead of 600"},
        Spoil{"BrightPalette", [](DataCheckerTest& t) { t.Write("grandpal.pal", std::string(767, 1) + "\x40"); },
              "grandpal.pal: colour 255 has a value above 63"},
        Spoil{"MissingLogo", [](DataCheckerTest& t) { Remove(t, "gfxlogo.bsp"); }, "gfxlogo.bsp: missing"},
        Spoil{"TruncatedPicture", [](DataCheckerTest& t) { t.Write("one/gui.bsp", Screen().substr(0, 1000)); },
              "one/gui.bsp: holds 1000 bytes instead of 64011"},
        Spoil{"HugeCursor",
              [](DataCheckerTest& t) {
                // 64 * 64 = 4096 pixels and 4 further bytes make the block of 4100. By the same
                // sum the fixture's own cursor of 16 * 5 takes 84.
                t.Write("pen.bsp", databuild::BlockImageBytes(databuild::Grid{64, 64, std::vector<uint8_t>(4096, 1)}));
              },
              "pen.bsp: the block of 4100 bytes is larger than 3846"},
        Spoil{"LineFeedsAlone", [](DataCheckerTest& t) { t.Write("global.dat", "one, The One\n"); },
              "global.dat:1: line ends with LF alone"},
        Spoil{"MissingCampaign", [](DataCheckerTest& t) { t.Write("global.dat", "one, The One\r\ntwo, Two\r\n"); },
              "global.dat:2: campaign directory \"two\" does not exist"},
        Spoil{"MissingTileset", [](DataCheckerTest& t) { Remove(t, "one/rock.bsp"); },
              "one/local.dat:1: tileset one/rock.bsp is missing"},
        Spoil{"TilesetOnlyAsBmp",
              [](DataCheckerTest& t) {
                Remove(t, "one/rock.bsp");
                // The finding rests on the file being there, since two bytes hold no picture.
                t.Write("one/rock.bmp", "BM");
              },
              "exists only as a BMP"},
        Spoil{"MissingWonPicture", [](DataCheckerTest& t) { Remove(t, "one/won.bsp"); },
              "one/local.dat:1: one/won.bsp is missing"},
        Spoil{"MissingMapOfMap2",
              [](DataCheckerTest& t) {
                t.Write("one/local.dat",
                        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, item\r\nscreen-won, won\r\n"
                        "screen-lost, lost\r\n[/MAP1]\r\n[MAP2]\r\nfilename, m2\r\n[/MAP2]\r\n");
              },
              "one/local.dat:8: one/m2.dat is missing"},
        Spoil{"FirstMapWithoutObjective",
              [](DataCheckerTest& t) {
                // A later section can take its objective from the one before, but the first has
                // none to take.
                t.Write("one/local.dat", "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nscreen-won, won\r\n"
                                         "screen-lost, lost\r\n[/MAP1]\r\n");
              },
              "one/local.dat:1: map 1 has no \"objective\""},
        Spoil{"UnwinnableMap",
              [](DataCheckerTest& t) {
                // The only key goes to the door at index 7, because the final door lies beyond it
                // and needs a key of its own.
                auto rows = kGoodMap;
                rows[1] = "w* k   d  p     a   c        w";  // one key, spent on the door
                rows[2][14] = 'w';                               // and no item to win by
                t.Write("one/m1.dat", MapText(rows));
              },
              "one/local.dat:1: map 1 (m1, final_door) cannot be won: the final door cannot be reached"},
        Spoil{"TwoHeroes",
              [](DataCheckerTest& t) {
                auto rows = kGoodMap;
                // The star at index 1 is met first, so this second one is reported, as column 3.
                rows[1][2] = '*';
                t.Write("one/m1.dat", MapText(rows));
              },
              "one/m1.dat:2:3: another hero start"},
        Spoil{"KeyTrap",
              [](DataCheckerTest& t) {
                auto rows = kGoodMap;
                // Two keys now serve three locks. After the door at 2:8 one key is left; spent at
                // index 24, it is missing for the final door at index 20. The map can still be won
                // by leaving that door shut, so the finding is a warning.
                rows[1] = "w* kk  d  p     a   c   d    w";  // the door behind can take the last key
                rows[2][14] = 'w';                               // and no item to win by
                t.Write("one/m1.dat", MapText(rows));
              },
              "one/m1.dat:2:25: warning: opening this door after the door at 2:8 leaves no way to the objective "
              "(final_door)"},
        Spoil{"SealedPickUp",
              [](DataCheckerTest& t) {
                auto rows = kGoodMap;
                // Row index 4 and cell index 3 come out as 5:4. The map can be won without the
                // treasure, so this too is a warning.
                rows[4] = "w  $";
                t.Write("custom/c1.dat", MapText(rows));
              },
              "custom/c1.dat:5:4: warning: no way leads to the treasure here"},
        Spoil{"ShortHighScores", [](DataCheckerTest& t) { t.Write("one/high.txt", "Name    \r\n 5 \r\n"); },
              "one/high.txt: fewer than ten entries"},
        Spoil{"ScoreNotANumber",
              [](DataCheckerTest& t) {
                std::string high = "Name    \r\n 100 \r\nName    \r\n  many \r\n";
                // Eight more entries bring the table to ten, so that it is not short as well.
                for (int i = 2; i < 10; ++i) high += "Name    \r\n 50 \r\n";
                t.Write("one/high.txt", high);
              },
              "one/high.txt:4: score \"many\" is not a number"},
        Spoil{"CustomMapUnwinnable",
              [](DataCheckerTest& t) {
                // Walls on all four sides leave the hero no move, so neither the item nor the
                // final door in the row below can be reached.
                auto rows = kGoodMap;
                rows[1] = "w*wwwwwwwwwwwwwwwwwwwwwwwwwwww";
                t.Write("custom/c1.dat", MapText(rows));
              },
              "custom/custom.txt:1: custom map c1 cannot be won"},
        Spoil{"CustomMapNameCutAsTheGameReadsIt",
              [](DataCheckerTest& t) {
                // Names are cut to 8 characters, so c1andmore is looked up as c1andmor. The file
                // with the full name, written next, does not help.
                t.Write("custom/custom.txt", "c1andmore\r\n--------\r\nrock\r\n--------\r\n");
                t.Write("custom/c1andmore.dat", MapText(kGoodMap));
              },
              "custom/custom.txt:1: custom/c1andmor.dat is missing"},
        Spoil{"CustomWithoutLoserPicture", [](DataCheckerTest& t) { Remove(t, "custom/loser1.bsp"); },
              "custom/loser1.bsp: missing"},
        Spoil{"BadMapPicture",
              [](DataCheckerTest& t) {
                t.Write("one/local.dat",
                        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, item\r\nscreen-won, won\r\n"
                        "screen-lost, lost\r\nmap-picture, floor\r\n[/MAP1]\r\n");
                // BM is how a BMP begins, but the zero bytes after it give a header size of 0
                // where 40 is needed.
                t.Write("one/floor.bmp", std::string("BM") + std::string(2000, '\0'));
              },
              "one/floor.bmp: needs the 40-byte BMP header"},
        Spoil{"BadMapPictureNamedWithItsExtension",
              [](DataCheckerTest& t) {
                // A picture's name may carry its extension: this one must lead to floor.bmp as
                // well, not to floor.bmp.bmp.
                t.Write("one/local.dat",
                        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, item\r\nscreen-won, won\r\n"
                        "screen-lost, lost\r\nmap-picture, floor.bmp\r\n[/MAP1]\r\n");
                t.Write("one/floor.bmp", std::string("BM") + std::string(2000, '\0'));
              },
              "one/floor.bmp: needs the 40-byte BMP header"},
        Spoil{"TuneNamedLikeAKey",
              [](DataCheckerTest& t) {
                t.Write("one/local.dat",
                        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, item\r\nscreen-won, won\r\n"
                        "screen-lost, lost\r\nmusic, Night\r\n[/MAP1]\r\n");
              },
              "one/local.dat:7: tune \"Night\" is named like a key"},
        Spoil{"MissingTune",
              [](DataCheckerTest& t) {
                // The tune is looked for in the campaign's directory and in music, and the finding
                // names both places, at the line where the section opens.
                t.Write("one/local.dat",
                        "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, item\r\nscreen-won, won\r\n"
                        "screen-lost, lost\r\nmusic, nothere\r\n[/MAP1]\r\n");
              },
              "one/local.dat:1: map 1: tune \"nothere\" is neither one/nothere.txt nor music/nothere.txt"}),
    [](const ::testing::TestParamInfo<Spoil>& info) { return std::string(info.param.name); });

// A map's hint, on line 7 of the first section or 11 of the second, and every finding the
// checker gives (none when it fits). The banner's box holds 38 glyphs.
struct HintCase {
  const char* name;
  const char* script;  // the hint's line or lines, inside the section of map 1 or 2
  int map;
  std::vector<std::string> findings;
};

// Lets the test framework print a case by its name; without this it would fall back on the raw
// bytes of the struct.
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class HintCheck : public DataCheckerTest, public ::testing::WithParamInterface<HintCase> {};

// Compares the whole list, so a hint that fits must bring no finding, and one with two faults must
// bring both in the order given.
TEST_P(HintCheck, FitsTheBannerInTheFontsGlyphs) {
  const HintCase& c = GetParam();
  // The hint goes in just before its section's closing line. The other section gets nothing, not
  // even an empty line, so the line numbers stay as expected.
  const std::string first = c.map == 1 ? std::string(c.script) + "\r\n" : "";
  const std::string second = c.map == 2 ? std::string(c.script) + "\r\n" : "";
  Write("one/local.dat", "[MAP1]\r\nfilename, m1\r\ntileset, rock\r\nobjective, final_door\r\nscreen-won, won\r\n"
                         "screen-lost, lost\r\n" + first + "[/MAP1]\r\n[MAP2]\r\nfilename, m1\r\nobjective, item\r\n" +
                         second + "[/MAP2]\r\n");
  std::vector<std::string> found;
  for (const Finding& f : CheckDataDirectory(root_)) found.push_back(FormatFinding(f));
  EXPECT_EQ(found, c.findings);
}

// 26 letters, 10 digits and AB fill the 38 places exactly, and blanks after them do not count.
// Length and glyphs are checked separately: 26 + 10 + 1 + 3 gives 40 characters, and the plus sign
// is named as character 37 too. Quotes keep a comma or blanks inside the hint. Empty quotes count
// as no value at all, while quoted blanks are a value that shows nothing, which is a different
// finding.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintCheck,
    ::testing::Values(
        HintCase{"FitsWithEveryKindOfGlyph", "hint, \"Hold M, tap an arrow: barrier! $(1/2)\"", 1, {}},
        HintCase{"FitsTheWholeBox", "hint, abcdefghijklmnopqrstuvwxyz0123456789AB", 2, {}},
        HintCase{"TooLong", "hint, abcdefghijklmnopqrstuvwxyz0123456789ABC", 2,
                 {"one/local.dat:11: map 2: the hint is 39 characters long; the banner line holds 38"}},
        HintCase{"TooLongOnlyByTrailingBlanks", "hint, \"abcdefghijklmnopqrstuvwxyz0123456789AB   \"", 1, {}},
        HintCase{"GlyphTheFontLacks", "hint, Press # to win", 1,
                 {"one/local.dat:7: map 1: the hint's character 7, '#', is not in the font"}},
        HintCase{"ByteTheFontLacks", "hint, Caf\xE9 open", 2,
                 {"one/local.dat:11: map 2: the hint's character 4, byte 233, is not in the font"}},
        HintCase{"TooLongAndAGlyphTheFontLacks", "hint, abcdefghijklmnopqrstuvwxyz0123456789+ABC", 1,
                 {"one/local.dat:7: map 1: the hint is 40 characters long; the banner line holds 38",
                  "one/local.dat:7: map 1: the hint's character 37, '+', is not in the font"}},
        HintCase{"Empty", "hint, \"\"", 1, {"one/local.dat:7: key \"hint\" has no value"}},
        HintCase{"Blank", "hint, \"   \"", 2, {"one/local.dat:11: map 2: the hint is blank; the banner line shows nothing"}}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward::tools
