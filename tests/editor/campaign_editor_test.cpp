// Campaigns made in the editor through the program itself, on a copy of the bundled
// data: a two-map campaign from nothing, played from the selector to its high-score
// table and passed by the checker; and the faults authors met before, each from its
// recipe.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "support/editor_runs.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

std::string Pixel(int x, int y) { return std::to_string(39 + 8 * x) + " " + std::to_string(43 + 8 * y); }
std::string Ctrl(const std::string& key) { return "press Ctrl\ntap " + key + "\nrelease Ctrl\n"; }
std::string Shifted(const std::string& key) { return "press Shift\ntap " + key + "\nrelease Shift\n"; }
std::string Alt(const std::string& keys) { return "press Alt\n" + keys + "release Alt\n"; }

// Letters and digits typed key by key, capitals with Shift, then Enter.
std::string Typed(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == ' ') {
      s += "tap Space\n";
    } else if (c >= 'A' && c <= 'Z') {
      s += Shifted(std::string(1, c));
    } else {
      s += "tap " + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c)))) + "\n";
    }
  }
  return s + "tap Enter\n";
}

// How many key presses and clicks a script holds (a held key counts once).
int Presses(const std::string& script) {
  int n = 0;
  for (size_t at = 0; at < script.size();) {
    const size_t end = script.find('\n', at);
    const std::string line = script.substr(at, end - at);
    if (line.rfind("tap ", 0) == 0 || line.rfind("press ", 0) == 0 || line.rfind("click ", 0) == 0) ++n;
    at = end == std::string::npos ? script.size() : end + 1;
  }
  return n;
}

struct CampaignEditorTest : testing::ScriptedRunTest {
  // runeward-check --strict on the data directory; its output on failure.
  std::string Check() const {
    const std::string command = std::string(RUNEWARD_CHECK_BINARY) + " --strict " +
                                testing::ShellQuoted(data.string()) + " >" +
                                testing::ShellQuoted((dir / "check.txt").string()) + " 2>&1";
    return std::system(command.c_str()) == 0 ? std::string() : ReadFile(dir / "check.txt");
  }
};

// The editing: from the selector, a new campaign with two maps. "first" is left by the
// east (its wall opened by a click, a treasure clicked in on the way); "second" holds a
// treasure and the magical item, at night. Then "second" is made map 1 and all is saved.
std::string MakingScript(const CampaignEditorTest& t) {
  std::string s = "tap E\nframes 2\n";                            // the selector's E
  s += "tap N\n" + Typed("mycamp") + Typed("My Camp");            // a new campaign
  s += "tap A\n" + Typed("first") + "tap A\n" + Typed("second");  // its two maps
  s += t.DumpAt("view.json");
  s += "tap Up\ntap Enter\n";                                     // paint "first"
  s += Alt("tap Space\n") + "click " + Pixel(29, 1) + "\n";       // floor chosen, clicked
  s += Alt(Shifted("4")) + "click " + Pixel(5, 1) + "\n";         // a treasure
  s += "tap F3\ntap Right\ntap F3\n" + Ctrl("S");                 // leave_east, saved
  s += t.DumpAt("first.json") + "tap Esc\n";
  s += "tap Down\ntap Enter\n";                                   // paint "second"
  s += "tap Right\n" + Shifted("4") + "tap Right\ntap I\n";
  s += "tap F3\ntap Left\ntap Down\ntap Right\ntap F3\n" + Ctrl("S");  // item, night
  s += "tap Esc\n" + Shifted("Up") + Ctrl("S");                   // second first; saved
  s += t.DumpAt("saved.json") + "tap Esc\nframes 3\n";
  return s;
}

TEST_F(CampaignEditorTest, ATwoMapCampaignMadeFromNothingIsPlayedToItsHighScores) {
  const std::string intro = "idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\n";
  const std::string making = MakingScript(*this);
  // The new campaign's title comes after the bundled campaigns' four.
  std::string play = "tap Down\nframes 3\ntap Down\nframes 3\ntap Down\nframes 3\ntap Down\nframes 3\ntap Enter\nframes 5\n";
  play += "press Right\nframes 60\nrelease Right\nframes 200\n" + DumpAt("second-map.json");
  play += "press Right\nframes 400\nrelease Right\nframes 300\n" + DumpAt("table.json");
  play += "type Ann\\n\nframes 10\ntype x\nframes 10\n";
  auto result = Run({}, intro + making + play);
  ASSERT_EQ(result.status, 0) << result.err;

  const auto view = Dump("view.json")["editor"];
  EXPECT_EQ(view["panel"], "campaign");
  EXPECT_EQ(view["campaign"]["maps"], nlohmann::json::array({"first", "second"}));
  EXPECT_EQ(Dump("first.json")["editor"]["message"], "Saved first.dat and its section, map 1");
  const auto saved = Dump("saved.json")["editor"];
  EXPECT_EQ(saved["campaign"]["maps"], nlohmann::json::array({"second", "first"}));
  EXPECT_EQ(saved["dirty"], false);

  EXPECT_EQ(ReadFile(data / "global.dat"),
            "tutorial, First Steps\r\nquest, The Rune of Winter\r\nsands, The Sands of Ashkar\r\nember, The Deep Forge\r\nmycamp, My Camp\r\n");
  EXPECT_EQ(ReadFile(data / "mycamp" / "local.dat"),
            "[MAP1]\r\nfilename, second\r\ntileset, dungeon\r\nobjective, item\r\nscreen-won, won\r\n"
            "screen-lost, lost\r\nnight\r\n[/MAP1]\r\n\r\n"
            "[MAP2]\r\nfilename, first\r\ntileset, dungeon\r\nobjective, leave_east\r\nscreen-won, won\r\n"
            "screen-lost, lost\r\n[/MAP2]\r\n");
  EXPECT_EQ(ReadFile(data / "mycamp" / "first.dat").substr(32, 32), "w*   $" + std::string(24, ' ') + "\r\n")
      << "the east wall opened";
  EXPECT_EQ(ReadFile(data / "mycamp" / "second.dat").substr(32, 32), "w*$i                         w\r\n");
  for (const char* picture : {"gui.bsp", "won.bsp", "lost.bsp", "highscr.bsp", "dungeon.bsp"}) {
    EXPECT_TRUE(fs::exists(data / "mycamp" / picture)) << picture;
  }
  EXPECT_EQ(Check(), "");

  // Played from the selector: map 1 won by the item, map 2 left by the east, the name saved.
  EXPECT_EQ(Dump("second-map.json")["state"]["mapFileName"], "first");
  const auto table = Dump("table.json")["state"];
  EXPECT_EQ(table["campaignDir"], "mycamp");
  EXPECT_EQ(table["campaignOver"], 1);
  EXPECT_EQ(table["score"], 220) << "two treasures and two won maps";
  EXPECT_EQ(Dump()["exit"], "program-end");
  EXPECT_EQ(ReadFile(data / "mycamp" / "high.txt").substr(0, 15), "Ann     \r\n 220 ");
  // What making it cost, for the notes: keys and clicks of the editing alone.
  RecordProperty("presses", Presses(making));
  EXPECT_LT(Presses(making), 120);
}

// The faults authors met before, each from its recipe: the files it starts from, the
// editing, and what must hold afterwards.
struct FaultCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // under the data directory
  std::vector<std::string> args;
  std::string script;
  std::function<void(const CampaignEditorTest&, const testing::ProgramResult&)> holds;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class Faults : public CampaignEditorTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, AreMended) {
  // A file "@PATH" is a copy of the bundled data's PATH.
  for (const auto& [path, bytes] : GetParam().files) {
    WriteFile(data, path, bytes.starts_with("@") ? ReadFile(data / bytes.substr(1)) : bytes);
  }
  // "dump @NAME" writes NAME in the test's folder.
  std::string script = GetParam().script;
  for (size_t at = script.find("dump @"); at != std::string::npos; at = script.find("dump @", at)) {
    script.replace(at, 6, "dump " + (dir / "").string());
  }
  const auto result = Run(GetParam().args, script);
  GetParam().holds(*this, result);
}

std::string Rows(const std::vector<std::string>& rows, const std::string& end) {
  std::string text;
  for (const std::string& row : rows) text += row + end;
  return text;
}

std::vector<std::string> Walled(int rows) {
  std::vector<std::string> map(rows, "w" + std::string(28, ' ') + "w");
  map.front() = map.back() = std::string(30, 'w');
  if (rows > 2) map[1][1] = '*';
  return map;
}

std::vector<std::string> WithMonsters(int n) {
  std::vector<std::string> map = Walled(15);
  for (int i = 0; i < n; ++i) map[3 + i / 10][3 + 2 * (i % 10)] = 'p';
  return map;
}

std::string Message(const CampaignEditorTest& t) { return t.Dump()["editor"]["message"]; }

bool Drawable(const std::string& text) {
  for (char c : text) {
    if (c != ' ' && GlyphIndex(c) < 0) return false;
  }
  return true;
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, Faults,
    ::testing::Values(
        // D1 and D3: the maps of a new campaign added only through F3, the first before
        // it was ever saved; then played by the checker.
        FaultCase{"D1AddedSectionsAreCompleteAndD3TheirMapsWritten",
                  {{"global.dat", "tutorial, First Steps\r\nquest, The Rune of Winter\r\nnewcamp, New\r\n"},
                   {"newcamp/gui.bsp", "@tutorial/gui.bsp"}, {"newcamp/dungeon.bsp", "@tutorial/dungeon.bsp"},
                   {"newcamp/won.bsp", "@tutorial/won.bsp"}, {"newcamp/lost.bsp", "@tutorial/lost.bsp"},
                   {"newcamp/highscr.bsp", "@tutorial/highscr.bsp"}, {"newcamp/high.txt", "@tutorial/high.txt"}},
                  {"--edit", "newcamp/one.dat"},
                  "idle\ntap Right\ntap I\ntap F3\ntap Left\n"
                  "tap Down\ntap Down\ntap Down\ntap Down\ntap Down\ntap Down\ntap Down\ntap Down\ntap Enter\n"
                  "dump @added.json\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump("added.json")["editor"]["message"], "Added to local.dat as map 1");
                    EXPECT_TRUE(fs::exists(t.data / "newcamp" / "one.dat")) << "D3";
                    EXPECT_EQ(ReadFile(t.data / "newcamp" / "local.dat"),
                              "[MAP1]\r\nfilename, one\r\ntileset, dungeon\r\nobjective, item\r\n"
                              "screen-won, won\r\nscreen-lost, lost\r\n[/MAP1]\r\n");
                    EXPECT_EQ(t.Check(), "");
                  }},
        // D2: a change of the section is saved with Ctrl+S and asked about on Escape.
        FaultCase{"D2SectionChangesAreSavedAndAskedAbout",
                  {},
                  {"--edit", "tutorial/keys.dat"},
                  "idle\ntap F3\ntap Right\ntap F3\ntap Esc\ndump @asked.json\ntap Esc\n" + Ctrl("S") +
                      "tap Esc\ndump @view.json\ntap Esc\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump("asked.json")["editor"]["panel"], "leave");
                    const std::string script = ReadFile(t.data / "tutorial" / "local.dat");
                    EXPECT_NE(script.find("filename, keys\r\ntileset, dungeon\r\nobjective, item\r\n"),
                              std::string::npos) << script;
                    EXPECT_EQ(t.Dump("view.json")["editor"]["panel"], "campaign") << "saved: back to the campaign";
                    EXPECT_EQ(t.Dump()["exit"], "program-end");
                  }},
        // D2 again, on sections with hints: the section changed and the one after it keep
        // their hints, music and a key of a newer game where they stood; the keys a
        // section left to the map before follow its own.
        FaultCase{"D2SavedSectionsKeepTheirHints",
                  {{"tutorial/local.dat",
                    "[MAP1]\r\nfilename, keys\r\nhint, \"Walk on, then open the door.\"\r\nmusic, quest\r\n"
                    "tileset, dungeon\r\nobjective, final_door\r\nscreen-won, won\r\nscreen-lost, lost\r\n"
                    "sparkle, 3\r\n[/MAP1]\r\n\r\n[MAP2]\r\nfilename, treasur\r\nobjective, leave_east\r\n"
                    "hint, Take the treasure and go east!\r\n[/MAP2]\r\n"}},
                  {"--edit", "tutorial/keys.dat"},
                  "idle\ntap F3\ntap Right\ntap F3\n" + Ctrl("S") + "tap Esc\ntap Esc\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(ReadFile(t.data / "tutorial" / "local.dat"),
                              "[MAP1]\r\nfilename, keys\r\nhint, \"Walk on, then open the door.\"\r\nmusic, quest\r\n"
                              "tileset, dungeon\r\nobjective, item\r\nscreen-won, won\r\nscreen-lost, lost\r\n"
                              "sparkle, 3\r\n[/MAP1]\r\n\r\n[MAP2]\r\nfilename, treasur\r\nobjective, leave_east\r\n"
                              "hint, Take the treasure and go east!\r\ntileset, dungeon\r\nscreen-won, won\r\n"
                              "screen-lost, lost\r\n[/MAP2]\r\n");
                  }},
        // D4: a map of 21 monsters opens, shown with the 21st refused.
        FaultCase{"D4MoreThanTwentyMonstersOpen",
                  {{"custom/many.dat", Rows(WithMonsters(21), "\r\n")}},
                  {"--edit", "custom/many.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump()["editor"]["monsters"], 21);
                    EXPECT_NE(Message(t).find("21 monsters"), std::string::npos) << Message(t);
                  }},
        // D5: the banner's texts are all drawn by the font (taking away the start).
        FaultCase{"D5TextsUseTheFontsGlyphs",
                  {},
                  {"--edit", "custom/new.dat"},
                  "idle\ntap Space\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(Message(t).find("start"), std::string::npos) << Message(t);
                    EXPECT_TRUE(Drawable(Message(t))) << Message(t);
                  }},
        // D7: a map named without ".dat".
        FaultCase{"D7AMapWithoutItsExtension",
                  {},
                  {"--edit", "custom/maze"},
                  "idle\n" + Ctrl("S"),
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump()["editor"]["file"], "custom\\maze.dat");
                    EXPECT_FALSE(fs::exists(t.data / "custom" / "maze"));
                    EXPECT_EQ(t.Dump()["editor"]["rows"][0], ReadFile(t.data / "custom" / "maze.dat").substr(0, 30));
                    EXPECT_EQ(t.Dump()["editor"]["dirty"], false);
                  }},
        // D8: LF line ends: read line by line, named, saved with CR LF.
        FaultCase{"D8BareLineEndsOpenRightAndSaveRight",
                  {{"custom/unix.dat", Rows(Walled(15), "\n")}},
                  {"--edit", "custom/unix.dat"},
                  "idle\ndump @opened.json\n" + Ctrl("S"),
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(t.Dump("opened.json")["editor"]["message"].get<std::string>().find("LF"),
                              std::string::npos);
                    EXPECT_EQ(ReadFile(t.data / "custom" / "unix.dat"), Rows(Walled(15), "\r\n"));
                  }},
        FaultCase{"D8CarriageReturnsAlone",
                  {{"custom/mac.dat", Rows(Walled(15), "\r")}},
                  {"--edit", "custom/mac.dat"},
                  "idle\n" + Ctrl("S"),
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(ReadFile(t.data / "custom" / "mac.dat"), Rows(Walled(15), "\r\n"));
                  }},
        // D9: a byte of 0x80 or more in the map still gives a dump.
        FaultCase{"D9HighBytesInTheDump",
                  {{"custom/high.dat", Rows(Walled(15), "\r\n").replace(34, 1, "\xe9")}},
                  {"--edit", "custom/high.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump()["editor"]["rows"][1].get<std::string>().substr(2, 2), "\xc3\xa9");
                  }},
        // D10: a path out of the data directory: the editor's own refusal.
        FaultCase{"D10APathOutsideIsRefusedClearly",
                  {},
                  {"--edit", "../outside.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    EXPECT_EQ(r.status, 1);
                    EXPECT_NE(t.Dump()["error"].get<std::string>().find("campaign's folder"), std::string::npos)
                        << t.Dump()["error"];
                  }},
        // D12: a fast drag out of the map paints up to the edge.
        FaultCase{"D12AFastDragReachesTheEdge",
                  {},
                  {"--edit", "custom/new.dat"},
                  "idle\ntap B\nmouse " + Pixel(24, 5) + "\nbutton left down\nframes 1\nmouse 310 " +
                      std::to_string(43 + 8 * 5) + "\nframes 1\nbutton left up\nframes 1\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_EQ(t.Dump()["editor"]["rows"][5].get<std::string>().substr(24), "bbbbbb");
                  }},
        // D13: a name longer than 8 letters is not saved without a word.
        FaultCase{"D13ALongNameIsSaidAndNotSaved",
                  {},
                  {"--edit", "custom/abcdefghijkl.dat"},
                  "idle\n" + Ctrl("S"),
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(Message(t).find("8 letters"), std::string::npos) << Message(t);
                    EXPECT_FALSE(fs::exists(t.data / "custom" / "abcdefghijkl.dat"));
                  }},
        // F4 lists what the checker finds in the script too, drawn with the font's glyphs.
        FaultCase{"F4ListsTheScriptsFindings",
                  {{"camp/local.dat", "[MAP1]\r\nfilename, one\r\ncolour, red\r\n[/MAP1]\r\n"},
                   {"camp/one.dat", Rows(Walled(15), "\r\n")},
                   {"camp/gui.bsp", "@tutorial/gui.bsp"}, {"camp/dungeon.bsp", "@tutorial/dungeon.bsp"}},
                  {"--edit", "camp/one.dat"},
                  "idle\ntap F4\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    const auto editor = t.Dump()["editor"];
                    EXPECT_EQ(editor["panel"], "findings");
                    EXPECT_EQ(editor["findingCount"], 5)
                        << "no monsters to kill, no pictures for the ends, the unknown key and its value";
                    EXPECT_EQ(editor["findings"], editor["findingCount"]);
                  }},
        // D14: rows too many or too few, and two starts, are named on opening.
        FaultCase{"D14EighteenRows",
                  {{"custom/long.dat", Rows(Walled(18), "\r\n")}},
                  {"--edit", "custom/long.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(Message(t).find("18 rows"), std::string::npos) << Message(t);
                  }},
        FaultCase{"D14ThreeRows",
                  {{"custom/short.dat", Rows(Walled(3), "\r\n")}},
                  {"--edit", "custom/short.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(Message(t).find("3 rows"), std::string::npos) << Message(t);
                  }},
        FaultCase{"D14TwoStarts",
                  {{"custom/twice.dat", Rows(Walled(15), "\r\n").replace(32 * 5 + 5, 1, "*")}},
                  {"--edit", "custom/twice.dat"},
                  "idle\n",
                  [](const CampaignEditorTest& t, const testing::ProgramResult& r) {
                    ASSERT_EQ(r.status, 0) << r.err;
                    EXPECT_NE(Message(t).find("2 hero starts"), std::string::npos) << Message(t);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys and mouse that authors asked for: each script from a new custom map (the
// cursor on the start at (1, 1)), and what the editor holds afterwards.
struct KeyCase {
  const char* name;
  std::string script;
  std::function<void(const nlohmann::json& editor)> holds;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EditorKeys : public CampaignEditorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorKeys, DoWhatTheHelpSays) {
  const auto result = Run({"--edit", "custom/new.dat"}, "idle\n" + GetParam().script);
  ASSERT_EQ(result.status, 0) << result.err;
  GetParam().holds(Dump()["editor"]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditorKeys,
    ::testing::Values(
        KeyCase{"ShiftOnePlacesABarrier", "tap Right\n" + Shifted("1"),
                [](const nlohmann::json& e) { EXPECT_EQ(e["rows"][1].get<std::string>().substr(0, 3), "w*!"); }},
        KeyCase{"AltChoosesACodeWithoutPlacingIt", "tap Right\n" + Alt("tap D\n"),
                [](const nlohmann::json& e) {
                  EXPECT_EQ(e["code"], "d");
                  EXPECT_EQ(e["undo"], 0);
                  EXPECT_EQ(e["under"], " ");
                }},
        KeyCase{"GShowsTheGrid", "tap G\n", [](const nlohmann::json& e) { EXPECT_EQ(e["grid"], true); }},
        KeyCase{"TheRightButtonDraggedMarksARectangleThatEnterFills",
                "mouse " + Pixel(3, 3) + "\nbutton right down\nframes 1\nmouse " + Pixel(5, 4) +
                    "\nframes 1\nbutton right up\nframes 1\n" + Alt("tap K\n") + "tap Enter\n",
                [](const nlohmann::json& e) {
                  EXPECT_EQ(e["rows"][3].get<std::string>().substr(2, 5), " kkk ");
                  EXPECT_EQ(e["rows"][4].get<std::string>().substr(2, 5), " kkk ");
                  EXPECT_EQ(e["undo"], 1) << "the fill alone";
                }},
        KeyCase{"ShiftAndTheLeftButtonMarkToo",
                "mouse " + Pixel(3, 3) + "\npress Shift\nbutton left down\nframes 1\nmouse " + Pixel(4, 5) +
                    "\nframes 1\nbutton left up\nrelease Shift\nframes 1\n",
                [](const nlohmann::json& e) {
                  EXPECT_EQ(e["marked"], true);
                  EXPECT_EQ(e["undo"], 0) << "marking paints nothing";
                }},
        KeyCase{"AMonsterTooManyIsShownRefusedBeforeItIsPlaced",
                [] {
                  std::string s = "tap Down\ntap Down\n";
                  for (int i = 0; i < 20; ++i) s += "tap P\ntap Right\n";
                  return s;
                }(),
                [](const nlohmann::json& e) {
                  EXPECT_EQ(e["monsters"], 20);
                  EXPECT_EQ(e["refused"], true);
                }},
        KeyCase{"F1ShowsTheKeys", "tap F1\n",
                [](const nlohmann::json& e) { EXPECT_EQ(e["panel"], "help"); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
