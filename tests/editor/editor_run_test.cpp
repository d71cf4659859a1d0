// The editor driven by input scripts through the program itself, on a copy of the
// bundled data: a map painted from nothing with keys and the mouse, saved, checked and
// won; test plays that come back with the map as it was; leaving with unsaved changes.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/bundled_data.h"
#include "support/editor_runs.h"
#include "support/editor_runs.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// The middle pixel of a map cell.
std::string Pixel(int x, int y) { return std::to_string(39 + 8 * x) + " " + std::to_string(43 + 8 * y); }

std::string Taps(const std::string& key, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "tap " + key + "\n";
  return text;
}

std::string Ctrl(const std::string& key) { return "press Ctrl\ntap " + key + "\nrelease Ctrl\n"; }

using EditorRunTest = testing::ScriptedRunTest;

// The map the painting script makes, row by row.
std::vector<std::string> PaintedRows() {
  std::vector<std::string> rows(15, "w" + std::string(28, ' ') + "w");
  rows[0] = rows[14] = std::string(30, 'w');
  rows[1] = "w*$  i" + std::string(23, ' ') + "w";
  rows[6].replace(7, 6, "vvvvvv");
  rows[10].replace(7, 6, "vvvvvv");
  for (int y = 7; y <= 9; ++y) rows[y].replace(7, 6, "vrrrrv");
  rows[12].replace(3, 1, "v");
  rows[12].replace(14, 7, "wwwwwww");
  return rows;
}

// From an empty file: an item and a treasure typed, a box outlined on a marked area and
// filled, the fill undone and redone, a wall dragged with the mouse, a code picked with
// the right button and clicked in, then saved.
std::string PaintingScript(const EditorRunTest& t) {
  std::string s = "idle\n";
  s += "tap Right\npress Shift\ntap 4\nrelease Shift\n";          // $ at (2, 1)
  s += Taps("Right", 3) + "tap I\n";                                 // i at (5, 1)
  s += "tap Tab\ntap V\n";                                           // v from the palette
  s += Taps("Right", 2) + Taps("Down", 5);                           // to (7, 6)
  s += "press Shift\n" + Taps("Right", 5) + Taps("Down", 4) + "release Shift\n";
  s += Ctrl("R");                                                    // the box's outline
  s += "tap Tab\ntap R\n" + Taps("Left", 3) + Taps("Up", 2);         // r, inside at (9, 8)
  s += Ctrl("F") + Ctrl("Z") + Ctrl("Y");
  s += "wheel 2\n";                                                  // r, v, w: two back
  s += "mouse " + Pixel(14, 12) + "\nbutton left down\nframes 1\n";
  s += "mouse " + Pixel(20, 12) + "\nframes 1\nbutton left up\nframes 1\n";
  s += "click " + Pixel(7, 6) + " right\n";                          // takes the v
  s += "click " + Pixel(3, 12) + "\n";
  s += t.DumpAt("before-save.json");
  s += Ctrl("S");
  return s;
}

TEST_F(EditorRunTest, PaintsSavesAndTheGameWinsTheMap) {
  auto result = Run({"--edit", "custom/tiny.dat"}, PaintingScript(*this));
  ASSERT_EQ(result.status, 0) << result.err;

  const auto before = Dump("before-save.json")["editor"];
  EXPECT_EQ(before["dirty"], true);
  EXPECT_EQ(before["undo"], 6) << "$, i, outline, fill, the drag and the click";
  EXPECT_EQ(before["redo"], 0);
  EXPECT_EQ(before["code"], "v");
  const auto end = Dump()["editor"];
  EXPECT_EQ(end["dirty"], false);
  EXPECT_EQ(end["file"], "custom\\tiny.dat");
  EXPECT_EQ(end["cursorX"], 3);
  EXPECT_EQ(end["cursorY"], 12);

  std::string expected;
  for (const std::string& row : PaintedRows()) expected += row + "\r\n";
  ASSERT_EQ(ReadFile(data / "custom" / "tiny.dat"), expected);

  // Listed first among the custom maps, it passes the checker.
  const std::string list = ReadFile(data / "custom" / "custom.txt");
  WriteFile(data / "custom", "custom.txt", "tiny\r\n" + list);
  const std::string check = std::string(RUNEWARD_CHECK_BINARY) + " " +
                            testing::ShellQuoted(data.string()) + " >" +
                            testing::ShellQuoted((dir / "check.txt").string()) + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadFile(dir / "check.txt");

  // And the game plays it to a win: the item as the objective, the treasure on the way.
  std::string play = "idle\ntap Enter\nidle\ntap Enter\nframes 3\ntap C\nframes 1\n";
  play += "tap Down\nframes 1\ntap Down\nframes 1\ntap Down\nframes 1\ntap Down\nframes 1\n";
  play += "tap Right\nframes 1\ntap Enter\nframes 3\n";
  play += "press Right\nframes 120\nrelease Right\nframes 60\n";
  result = Run({}, play);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto won = Dump();
  EXPECT_EQ(won["state"]["mapFileName"], "tiny    ");
  EXPECT_EQ(won["state"]["score"], 10) << "a won custom map keeps its score";
  EXPECT_EQ(won["state"]["heroX"], 4) << "the hero stepped up to the item";
  EXPECT_EQ(won["editor"], nullptr);
}

// A map with a treasure, an item and a hazard next to the start.
const char* kTrialMap =
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww\r\n"
    "w*$i                         w\r\n"
    "wf                           w\r\n"
    "w                            w\r\nw                            w\r\nw                            w\r\n"
    "w                            w\r\nw                            w\r\nw                            w\r\n"
    "w                            w\r\nw                            w\r\nw                            w\r\n"
    "w                            w\r\nw                            w\r\n"
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww\r\n";

struct TrialCase {
  const char* name;
  const char* settings;  // keys in the settings panel (F3) before the test play
  const char* moves;     // played after F5
  const char* message;  // the banner afterwards
};

class EditorTestPlay : public EditorRunTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(EditorTestPlay, ComesBackWithTheMapAsItWas) {
  WriteFile(data / "custom", "trial.dat", kTrialMap);
  std::string s = "idle\ntap Right\ntap Right\ntap Right\ntap K\n";  // an unsaved key at (4, 1)
  s += "tap F3\n" + std::string(GetParam().settings) + "tap F3\n";
  s += DumpAt("before.json");
  s += "tap F5\nframes 5\n" + std::string(GetParam().moves) + "frames 80\nidle\n";
  auto result = Run({"--edit", "custom/trial.dat"}, s);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto before = Dump("before.json")["editor"];
  const auto after = Dump()["editor"];
  ASSERT_FALSE(after.is_null()) << "back in the editor";
  EXPECT_EQ(after["rows"], before["rows"]);
  EXPECT_EQ(after["rows"][1], "w*$ik                        w");
  EXPECT_EQ(after["cursorX"], 4);
  EXPECT_EQ(after["dirty"], true);
  EXPECT_EQ(after["undo"], 1);
  EXPECT_EQ(after["panel"], "map") << "the keys of the test play do nothing in the editor";
  EXPECT_EQ(after["message"], GetParam().message);
  EXPECT_EQ(before["objective"], *GetParam().settings ? "item" : "killer");
  EXPECT_EQ(after["objective"], before["objective"]);
  EXPECT_EQ(Dump()["state"]["score"], 0) << "the game's state is the editor's again";
  for (const char* part : {"state", "map", "monsters", "effects"}) {
    EXPECT_EQ(Dump()[part], Dump("before.json")[part]) << part << " as before the test play";
  }
  EXPECT_EQ(ReadFile(data / "custom" / "trial.dat"), kTrialMap) << "a test play saves nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EditorTestPlay,
    ::testing::Values(
        // With the item as the objective: the treasure, then the item.
        TrialCase{"WonByTheItem", "tap Left\n", "press Right\nframes 40\nrelease Right\n",
                  "Test play over: won"},
        // Killing them all, of no monsters: the first turn wins.
        TrialCase{"WonByTheFirstTurn", "", "tap Period\n", "Test play over: won"},
        TrialCase{"Lost", "", "press Down\nframes 20\nrelease Down\n", "Test play over: lost"},
        TrialCase{"Left", "", "tap Esc\n", "Test play left"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorRunTest, FindingsTakeTheCursorToTheirCell) {
  // The item walled in at (10, 5), the objective the item's.
  std::string map = kTrialMap;
  map.replace(32 * 1 + 3, 1, " ");
  map.replace(32 * 4 + 9, 3, "www");
  map.replace(32 * 5 + 9, 3, "wiw");
  map.replace(32 * 6 + 9, 3, "www");
  WriteFile(data / "custom", "trial.dat", map);
  std::string s = "idle\ntap F3\ntap Left\ntap F3\ntap F4\n" + DumpAt("list.json");
  s += "tap Enter\n";
  auto result = Run({"--edit", "custom/trial.dat"}, s);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto list = Dump("list.json")["editor"];
  EXPECT_EQ(list["panel"], "findings");
  EXPECT_GE(list["findings"], 1);
  const auto end = Dump()["editor"];
  EXPECT_EQ(end["panel"], "map");
  EXPECT_EQ(end["cursorX"], 10);
  EXPECT_EQ(end["cursorY"], 5);
}

// Found by fuzzing: a map holding bytes that are no UTF-8 (any byte can be a map cell)
// made the editor's dump fail; its rows are written as the state dump writes the map.
TEST_F(EditorRunTest, AMapOfAnyBytesIsDumped) {
  std::string map = kTrialMap;
  map.replace(32 * 2 + 5, 2, "\xe9\xff");
  WriteFile(data / "custom", "bytes.dat", map);
  auto result = Run({"--edit", "custom/bytes.dat"}, "idle\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string row = Dump()["editor"]["rows"][2];
  EXPECT_EQ(row.substr(5, 4), "\u00e9\u00ff") << row;
}

TEST_F(EditorRunTest, EOnTheCustomSetupEditsTheChosenMapAndComesBack) {
  // The setup: the second map, the night, then E.
  std::string s = "idle\ntap Enter\nidle\ntap Enter\nframes 3\ntap C\nframes 1\n";
  s += "tap Right\nframes 1\ntap Down\nframes 1\ntap Right\nframes 1\n" + DumpAt("setup.json");
  s += "tap E\nframes 2\n" + DumpAt("editing.json");
  s += "tap F2\n" + DumpAt("tileset.json") + "tap Esc\nframes 3\n";
  auto result = Run({}, s);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto setup = Dump("setup.json");
  EXPECT_TRUE(setup["editor"].is_null());
  const auto editing = Dump("editing.json")["editor"];
  ASSERT_FALSE(editing.is_null());
  const std::string list = ReadFile(data / "custom" / "custom.txt");
  const std::string second = list.substr(list.find('\n') + 1, list.find('\r', list.find('\n')) - list.find('\n') - 1);
  EXPECT_EQ(editing["file"], "custom\\" + second + ".dat");
  EXPECT_EQ(editing["dirty"], false);
  EXPECT_EQ(Dump("editing.json")["state"]["night"], 1) << "the night chosen on the setup";
  EXPECT_NE(Dump("tileset.json")["editor"]["tileset"], editing["tileset"]) << "F2: the next tileset";

  // Back on the setup screen, its state as it was.
  const auto back = Dump();
  EXPECT_TRUE(back["editor"].is_null());
  EXPECT_EQ(back["state"], setup["state"]);
  EXPECT_EQ(back["screenHash"], setup["screenHash"]);
}

TEST_F(EditorRunTest, ACampaignMapOpensWithTheLookOfItsSection) {
  // The fifth map of the tutorial: the forest tileset, trolls to kill.
  auto result = Run({"--edit", "tutorial/trolls.dat"}, "idle\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto editor = Dump()["editor"];
  EXPECT_EQ(editor["tileset"], "forest");
  EXPECT_EQ(editor["objective"], "killer");
  EXPECT_EQ(editor["dirty"], false);
  std::string file = ReadFile(data / "tutorial" / "trolls.dat");
  for (int y = 0; y < 15; ++y) EXPECT_EQ(editor["rows"][y], file.substr(32 * y, 30)) << "row " << y;
  // A new map of the campaign takes the tileset of its last map.
  result = Run({"--edit", "tutorial/new.dat"}, "idle\n");
  EXPECT_EQ(Dump()["editor"]["dirty"], true);
  EXPECT_EQ(Dump()["editor"]["message"], "A new map");
}

TEST_F(EditorRunTest, TheSettingsAddTheMapToItsCampaign) {
  // Saved, then the objective "item", the night, and the last row: add it.
  std::string s = "idle\ntap Right\ntap Right\ntap I\n" + Ctrl("S");
  s += "tap F3\ntap Left\ntap Down\ntap Right\n" + Taps("Down", 7) + "tap Enter\n" +
       DumpAt("added.json") + "tap F3\n";
  auto result = Run({"--edit", "tutorial/extra.dat"}, s);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump("added.json")["editor"]["message"], "Added to local.dat as map 9");
  const std::string script = ReadFile(data / "tutorial" / "local.dat");
  const std::string section = script.substr(script.find("[MAP9]"));
  EXPECT_EQ(section,
            "[MAP9]\r\nfilename, extra\r\ntileset, forest\r\nobjective, item\r\n"
            "screen-won, won\r\nscreen-lost, lost\r\nnight\r\n[/MAP9]\r\n");
  // The checker reads the campaign with its new map and finds it fine.
  const std::string check = std::string(RUNEWARD_CHECK_BINARY) + " " +
                            testing::ShellQuoted(data.string()) + " >" +
                            testing::ShellQuoted((dir / "check.txt").string()) + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadFile(dir / "check.txt");
}

TEST_F(EditorRunTest, AMapOutsideTheDataDirectoryIsRefused) {
  for (const char* path : {"../outside.dat", "..\\outside.dat", "/tmp/outside.dat"}) {
    auto result = Run({"--edit", path}, "idle\n" + Ctrl("S"));
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_FALSE(std::filesystem::exists(dir / "outside.dat")) << path;
    EXPECT_NE(Dump()["exit"], "script-end") << path;
  }
}

TEST_F(EditorRunTest, AFolderWithoutItsPicturesSaysSo) {
  std::filesystem::create_directories(data / "bare");
  auto result = Run({"--edit", "bare/map.dat"}, "idle\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(Dump()["error"].get<std::string>().find("no tileset"), std::string::npos);
  WriteFile(data / "bare", "dungeon.bsp", ReadFile(data / "tutorial" / "dungeon.bsp"));
  result = Run({"--edit", "bare/map.dat"}, "idle\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(Dump()["error"].get<std::string>().find("gui.bsp"), std::string::npos);
  WriteFile(data / "bare", "gui.bsp", ReadFile(data / "tutorial" / "gui.bsp"));
  result = Run({"--edit", "bare/map.dat"}, "idle\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump()["editor"]["tileset"], "dungeon");
}

TEST_F(EditorRunTest, EveryCodeHasItsKeys) {
  struct KeyCode {
    const char* keys;  // script lines that type it
    char code;
  };
  const KeyCode table[] = {
      {"tap W\n", 'w'}, {"tap V\n", 'v'}, {"tap R\n", 'r'}, {"tap T\n", 't'}, {"tap B\n", 'b'},
      {"tap D\n", 'd'}, {"tap Y\n", 'y'}, {"tap K\n", 'k'}, {"tap A\n", 'a'}, {"tap M\n", 'm'},
      {"tap J\n", 'j'}, {"tap I\n", 'i'}, {"tap F\n", 'f'}, {"tap P\n", 'p'}, {"tap C\n", 'c'},
      {"press Shift\ntap 4\nrelease Shift\n", '$'}, {"tap Slash\n", '/'},
      {"tap W\ntap Space\n", ' '}, {"tap W\ntap Delete\n", ' '},
      {"press Shift\ntap 8\nrelease Shift\n", '*'}, {"tap W\n", 'w'},
      {"tap 55\n", '*'},  // the keypad's star: the start moves on again
  };
  std::string s = "idle\ntap Down\ntap Down\n";
  std::string expected = "w";
  for (const KeyCode& k : table) {
    s += std::string(k.keys) + "tap Right\n";
    expected += k.code;
  }
  expected[20] = ' ';  // the start typed there moved on to the keypad's star
  auto result = Run({"--edit", "custom/keys.dat"}, s);
  ASSERT_EQ(result.status, 0) << result.err;
  const auto editor = Dump()["editor"];
  EXPECT_EQ(editor["rows"][3].get<std::string>().substr(0, expected.size()), expected);
  EXPECT_EQ(editor["rows"][1].get<std::string>().substr(0, 2), "w ") << "the start moved away";
  // A letter that is no code places nothing.
  result = Run({"--edit", "custom/keys.dat"}, "idle\ntap Right\ntap Q\ntap X\n");
  EXPECT_EQ(Dump()["editor"]["undo"], 0);
}

TEST_F(EditorRunTest, EscapeWithUnsavedChangesAsks) {
  WriteFile(data / "custom", "trial.dat", kTrialMap);
  const std::string edit = "idle\ntap Right\ntap Right\ntap Right\ntap K\ntap Esc\n";
  // Escape, then stay: the editor is still there.
  auto result = Run({"--edit", "custom/trial.dat"}, edit + DumpAt("asked.json") + "tap Esc\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump("asked.json")["editor"]["panel"], "leave");
  EXPECT_EQ(Dump()["editor"]["panel"], "map");
  EXPECT_EQ(Dump()["exit"], "script-end");

  // Discard: the program ends and the file is as it was.
  result = Run({"--edit", "custom/trial.dat"}, edit + "tap D\nidle\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump()["exit"], "program-end");
  EXPECT_EQ(ReadFile(data / "custom" / "trial.dat"), kTrialMap);

  // Save: the program ends and the file has the key.
  result = Run({"--edit", "custom/trial.dat"}, edit + "tap S\nidle\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump()["exit"], "program-end");
  EXPECT_EQ(ReadFile(data / "custom" / "trial.dat").substr(32, 32), "w*$ik                        w\r\n");

  // Without changes Escape just leaves.
  result = Run({"--edit", "custom/trial.dat"}, "idle\ntap Esc\nidle\n");
  EXPECT_EQ(Dump()["exit"], "program-end");
}

}  // namespace
}  // namespace runeward
