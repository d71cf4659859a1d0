#include "screens/selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/state_dump.h"
#include "scripted_game.h"

namespace runeward {
namespace {

using testing::BspFile;
using testing::BufferPixel;
using testing::FilledScreenFile;
using testing::Picture;
using testing::ScreenPixel;
using testing::ScriptedGame;

constexpr uint8_t kSelectorColour = 200;
constexpr uint8_t kSetupColour = 201;
constexpr uint8_t kPenColour = 77;

const char* const kCustomList =
    "map1\r\nmap2\r\nmap3\r\n--------\r\ntiles1\r\ntiles2\r\n--------\r\n";

// Taps a key n times. The menus wait for the key to come up after most presses, so
// each tap is followed by a frame of the menu before the next key goes down.
std::string Tap(const std::string& key, int n = 1) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "tap " + key + "\nframes 1\n";
  return out;
}

// From the selector into the setup, and its first frames.
const std::string kOpenSetup = "tap C\nframes 2\n";

struct SelectorRun {
  // Campaign directories in list order; the custom entry follows them.
  SelectorRun(const std::string& script, const std::vector<std::string>& directories,
              const std::string& customList = kCustomList)
      : s(script) {
    for (size_t i = 0; i < directories.size(); ++i) {
      g.campaignList[i].directory = (directories[i] + "        ").substr(0, 8);
      g.campaignList[i].title = ("Title " + std::to_string(i) + std::string(24, ' ')).substr(0, 24);
    }
    g.campaignList[directories.size()].directory = "custom  ";
    g.campaignList[directories.size()].title = "Custom Maps             ";
    s.Write("selector.bsp", FilledScreenFile(kSelectorColour));
    s.Write("custom.bsp", FilledScreenFile(kSetupColour));
    // The cursor: 6 x 4 pixels with a transparent corner.
    Picture pen(6, 4, kPenColour);
    pen.At(5, 3) = 0;
    s.Write("pen.bsp", BspFile(pen));
    s.Write("custom/custom.txt", customList);
    g.fontTable.fill(32767);  // every glyph a full square
    // Values a chosen campaign must clear.
    g.arrows = g.score = g.mapStartScore = g.magic = g.heroFacing = g.keys = 5;
  }

  std::optional<ExitReason> Run() { return s.Run(RunSelector); }

  ScriptedGame s;
  Game& g = s.game;
};

TEST(SelectorTest, TheCursorStaysOnTheEntries) {
  struct Case {
    std::string script;
    std::string chosen;  // the campaign, or "" when the setup opened
  };
  const std::vector<Case> cases = {
      {"tap Enter\n", "camp1"},
      {Tap("Down") + "tap Enter\n", "camp2"},
      {Tap("Down", 5) + "tap Enter\nframes 2\ntap Esc\n", ""},
      {Tap("Down", 2) + Tap("Up", 5) + "tap Enter\n", "camp1"},
      {Tap("Up", 5) + Tap("Down") + "tap Enter\n", "camp2"},
  };
  for (const Case& c : cases) {
    SelectorRun run(c.script, {"CAMP1", "camp2"});
    ASSERT_EQ(run.Run(), std::nullopt) << c.script;
    if (c.chosen.empty()) {
      EXPECT_EQ(run.g.playMode, 2) << c.script;
    } else {
      EXPECT_EQ(run.g.playMode, 0) << c.script;
      EXPECT_EQ(run.g.campaignDir, c.chosen) << c.script;
      for (int16_t v : {run.g.arrows, run.g.score, run.g.mapStartScore, run.g.magic,
                        run.g.heroFacing, run.g.keys}) {
        EXPECT_EQ(v, 0) << c.script;
      }
    }
  }
}

TEST(SelectorTest, AHeldKeyMovesTheCursorOnce) {
  SelectorRun run("press Down\nframes 10\nrelease Down\nframes 1\ntap Enter\n", {"a", "b", "c"});
  ASSERT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.g.playMode, 0);
  EXPECT_EQ(run.g.campaignDir, "b");
}

TEST(SelectorTest, TitlesAndTheCursorAreDrawnOnTheBackground) {
  SelectorRun run(Tap("Down") + "frames 2\n", {"a", "b"});
  run.g.campaignList[0].title = "Ab" + std::string(22, ' ');
  EXPECT_EQ(run.Run(), ExitReason::kScriptEnd);

  // The background with its titles is left in the scratch file.
  std::string saved = run.s.Read("tempscrn.bsp");
  ASSERT_EQ(saved.size(), 64011u);
  auto savedPixel = [&](int x, int y) { return static_cast<uint8_t>(saved[7 + 4 + 320 * y + x]); };
  // "Ab" centred on row 9: cells 152..167.
  EXPECT_EQ(savedPixel(151, 9), kSelectorColour);
  EXPECT_EQ(savedPixel(152, 9), 0);
  EXPECT_EQ(savedPixel(167, 16), 0);
  EXPECT_EQ(savedPixel(168, 9), kSelectorColour);
  // "Title 1" and "Custom Maps" on rows 20 and 31.
  EXPECT_EQ(savedPixel(160 - 4 * 7, 20), 0);
  EXPECT_EQ(savedPixel(160 - 4 * 11, 31), 0);
  EXPECT_EQ(savedPixel(160 - 4 * 11 - 1, 31), kSelectorColour);
  EXPECT_EQ(savedPixel(236, 11), kSelectorColour);

  // On the screen the cursor stands beside entry 1, colour 0 of it transparent.
  EXPECT_EQ(ScreenPixel(run.s.host, 236, 22), kPenColour);
  EXPECT_EQ(ScreenPixel(run.s.host, 240, 25), kPenColour);
  EXPECT_EQ(ScreenPixel(run.s.host, 241, 25), kSelectorColour);
  EXPECT_EQ(ScreenPixel(run.s.host, 236, 11), kSelectorColour);
}

TEST(SelectorTest, OnlyTheEntriesThatFitAreShownAndReached) {
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("camp" + std::to_string(i));
  SelectorRun run(Tap("Down", 25) + "tap Enter\n", many);
  ASSERT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.g.campaignDir, "camp16");

  std::string saved = run.s.Read("tempscrn.bsp");
  ASSERT_EQ(saved.size(), 64011u);
  // Entry 16 at row 185; nothing below it.
  EXPECT_EQ(static_cast<uint8_t>(saved[11 + 320 * 185 + 160]), 0);
  for (int y = 193; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(static_cast<uint8_t>(saved[11 + 320 * y + x]), kSelectorColour) << x << "," << y;
    }
  }
}

TEST(SelectorTest, EnterOnAnEmptyEntryDoesNothing) {
  for (const char* word : {"empty", "EmPtY", "EMPTY"}) {
    SelectorRun run("tap Enter\nframes 3\n" + Tap("Down") + "tap Enter\n", {word, "camp2"});
    ASSERT_EQ(run.Run(), std::nullopt) << word;
    EXPECT_EQ(run.g.playMode, 0);
    EXPECT_EQ(run.g.campaignDir, "camp2") << word;
  }
}

TEST(SelectorTest, TheCKeyOpensTheSetupFromAnyEntry) {
  for (int downs : {0, 1, 2}) {
    SelectorRun run(Tap("Down", downs) + kOpenSetup + "tap Esc\n", {"camp1", "camp2"});
    ASSERT_EQ(run.Run(), std::nullopt) << downs;
    EXPECT_EQ(run.g.playMode, 2) << downs;
    // The setup's screen was shown.
    EXPECT_EQ(ScreenPixel(run.s.host, 0, 0), kSetupColour) << downs;
  }
}

TEST(SelectorTest, EscapeHeldFromTheGameDoesNotEndTheProgram) {
  // Held on entry and released: the selector goes on until the script ends.
  {
    SelectorRun run("idle\nrelease Esc\nframes 5\n", {"camp1"});
    run.s.host.PressKey(scan::kEsc);
    EXPECT_EQ(run.Run(), ExitReason::kScriptEnd);
    EXPECT_GE(run.s.host.framesShown, 5);
  }
  // Pressed again once the selector is up: the program ends.
  {
    SelectorRun run("idle\nrelease Esc\nframes 5\npress Esc\nframes 5\n", {"camp1"});
    run.s.host.PressKey(scan::kEsc);
    EXPECT_EQ(run.Run(), ExitReason::kFatalStop);
    EXPECT_EQ(run.s.CommandsRun(), 4u);
    EXPECT_EQ(run.g.hookInstalled, -1);
    EXPECT_FALSE(run.s.host.HasKeySink());
  }
}

struct SetupCase {
  std::string script;  // from the first frame of the setup on
  std::string map, tileset, objective;
  int16_t night, rainy, cloudy;
};

TEST(CustomSetupTest, RowsChooseTheCustomMap) {
  const std::vector<SetupCase> cases = {
      {"", "map1    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Right", 5), "map3    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Right") + Tap("Left", 3), "map1    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Right", 2) + Tap("Left"), "map2    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Down", 2) + Tap("Right", 4), "map1    ", "tiles2  ", "killer", 0, 0, 0},
      {Tap("Down", 2) + Tap("Right") + Tap("Left", 2), "map1    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Down", 4) + Tap("Right"), "map1    ", "tiles1  ", "item", 0, 0, 0},
      {Tap("Down", 4) + Tap("Right", 2), "map1    ", "tiles1  ", "final_door", 0, 0, 0},
      {Tap("Down", 4) + Tap("Right", 3) + Tap("Left"), "map1    ", "tiles1  ", "item", 0, 0, 0},
      {Tap("Down", 4) + Tap("Right", 2) + Tap("Left", 3), "map1    ", "tiles1  ", "killer", 0, 0, 0},
      {Tap("Down") + Tap("Right") + Tap("Down", 2) + Tap("Right") + Tap("Down", 2) + Tap("Right"),
       "map1    ", "tiles1  ", "killer", 1, 1, 1},
      {Tap("Down") + Tap("Right") + Tap("Left") + Tap("Down", 2) + Tap("Right"), "map1    ",
       "tiles1  ", "killer", 0, 1, 0},
      // Up above row 0 and Down below row 5 stay on the row.
      {Tap("Up", 3) + Tap("Right") + Tap("Down", 8) + Tap("Right"), "map2    ", "tiles1  ",
       "killer", 0, 0, 1},
  };
  for (const SetupCase& c : cases) {
    SelectorRun run(kOpenSetup + c.script + "tap Enter\n", {"camp1"});
    ASSERT_EQ(run.Run(), std::nullopt) << c.script;
    EXPECT_EQ(run.g.playMode, 1) << c.script;
    EXPECT_EQ(run.g.mapFileName, c.map) << c.script;
    EXPECT_EQ(run.g.tilesetName, c.tileset) << c.script;
    EXPECT_EQ(run.g.objective, c.objective) << c.script;
    EXPECT_EQ(run.g.night, c.night) << c.script;
    EXPECT_EQ(run.g.rainy, c.rainy) << c.script;
    EXPECT_EQ(run.g.cloudy, c.cloudy) << c.script;
  }
}

TEST(CustomSetupTest, EscapeLeavesTheSettingsCleared) {
  SelectorRun run(kOpenSetup + Tap("Down") + Tap("Right") + Tap("Down", 2) + Tap("Right") +
                      Tap("Down", 2) + Tap("Right") + "tap Esc\n",
                  {"camp1"});
  ASSERT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.g.playMode, 2);
  EXPECT_EQ(run.g.night, 0);
  EXPECT_EQ(run.g.rainy, 0);
  EXPECT_EQ(run.g.cloudy, 0);
}

TEST(CustomSetupTest, TheRowUnderTheCursorIsHighlighted) {
  SelectorRun run(kOpenSetup + Tap("Down", 2) + Tap("Right") + "frames 2\n", {"camp1"});
  EXPECT_EQ(run.Run(), ExitReason::kScriptEnd);
  const Host& h = run.s.host;
  // "map1", "Day", "tiles2", "No", "killer", "No" at x = 144, rows 16 pixels apart.
  EXPECT_EQ(ScreenPixel(h, 144, 56), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 4 - 1, 56), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 4, 56), kSetupColour);
  EXPECT_EQ(ScreenPixel(h, 144, 72), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 6 - 1, 88 + 7), 54);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 6, 88), kSetupColour);
  EXPECT_EQ(ScreenPixel(h, 144, 104), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 6 - 1, 120), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 2 - 1, 136), 15);
  EXPECT_EQ(ScreenPixel(h, 144 + 8 * 2, 136), kSetupColour);
  EXPECT_EQ(ScreenPixel(h, 143, 56), kSetupColour);
}

TEST(CustomSetupTest, ListsNeverRunPastTheirEnds) {
  std::string list;
  list += "averylongmapname\r\n";
  for (int i = 1; i < 60; ++i) list.append("m").append(std::to_string(i)).append("\r\n");
  list += "--------\r\n";
  for (int i = 0; i < 12; ++i) list += "t" + std::to_string(i) + "\r\n";
  list += "--------\r\n";
  struct Case {
    std::string script;
    std::string map, tileset;
  };
  const std::vector<Case> cases = {
      {"", "averylon", "t0      "},
      {Tap("Right", 70), "m48     ", "t0      "},
      {Tap("Down", 2) + Tap("Right", 15), "averylon", "t8      "},
  };
  for (const Case& c : cases) {
    SelectorRun run(kOpenSetup + c.script + "tap Enter\n", {"camp1"}, list);
    ASSERT_EQ(run.Run(), std::nullopt) << c.script;
    EXPECT_EQ(run.g.mapFileName, c.map);
    EXPECT_EQ(run.g.tilesetName, c.tileset);
  }
}

// "custom\defaults.txt" names the tileset a map was made for: the setup shows the map
// with it until the player chooses a tileset, and from then on a change of map leaves
// the player's choice alone. A pair for a map not listed, or a tileset not listed,
// changes nothing.
TEST(CustomSetupTest, AMapComesWithTheTilesetItWasMadeForUntilThePlayerChooses) {
  const char* madeFor = "map2, tiles3\r\nmap3,tiles2\r\nnomap, tiles2\r\nmap1, notiles\r\n";
  const char* list = "map1\r\nmap2\r\nmap3\r\n--------\r\ntiles1\r\ntiles2\r\ntiles3\r\n--------\r\n";
  struct Case {
    std::string script;
    std::string map, tileset;
  };
  const std::vector<Case> cases = {
      {"", "map1    ", "tiles1  "},
      {Tap("Right"), "map2    ", "tiles3  "},
      {Tap("Right", 2), "map3    ", "tiles2  "},
      {Tap("Right", 2) + Tap("Left", 2), "map1    ", "tiles1  "},
      // The player's tileset stays, whatever map follows.
      {Tap("Right") + Tap("Down", 2) + Tap("Left") + Tap("Up", 2) + Tap("Right"), "map3    ", "tiles2  "},
      {Tap("Down", 2) + Tap("Right") + Tap("Up", 2) + Tap("Right"), "map2    ", "tiles2  "},
      // Left on the first tileset is a choice too, though it moves nothing.
      {Tap("Down", 2) + Tap("Left") + Tap("Up", 2) + Tap("Right"), "map2    ", "tiles1  "},
  };
  for (const Case& c : cases) {
    SelectorRun run(kOpenSetup + c.script + "tap Enter\n", {"camp1"}, list);
    run.s.Write("custom/defaults.txt", madeFor);
    ASSERT_EQ(run.Run(), std::nullopt) << c.script;
    EXPECT_EQ(run.g.mapFileName, c.map) << c.script;
    EXPECT_EQ(run.g.tilesetName, c.tileset) << c.script;
  }
}

TEST(CustomSetupTest, ATilesetListWithoutItsClosingLineEndsAtItsLastName) {
  for (const char* list : {"map1\r\n--------\r\nt1\r\nt2\r\n", "map1\r\n--------\r\nt1\r\nt2"}) {
    SelectorRun run(kOpenSetup + Tap("Down", 2) + Tap("Right", 5) + "tap Enter\n", {"camp1"},
                    list);
    ASSERT_EQ(run.Run(), std::nullopt);
    EXPECT_EQ(run.g.tilesetName, "t2      ");
  }
}

TEST(CustomSetupTest, AnEmptyMapListStaysOnItsSeparator) {
  SelectorRun run(kOpenSetup + Tap("Right", 3) + "tap Enter\n", {"camp1"},
                  "--------\r\nt1\r\n--------\r\n");
  // Left over from an earlier visit.
  run.g.customMapList[1] = "stale   ";
  ASSERT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.g.mapFileName, "--------");
}

TEST(CustomSetupTest, ABrokenListFileIsAFileError) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "File not found"},
      {"map1\r\nmap2\r\n", "Input past end of file"},
      {"map1\r\n--------\r\n", "Input past end of file"},
  };
  for (const auto& [list, error] : cases) {
    SelectorRun run(kOpenSetup, {"camp1"}, list);
    if (list.empty()) std::filesystem::remove(run.s.dir / "custom" / "custom.txt");
    try {
      run.Run();
      ADD_FAILURE() << "no error for \"" << list << '"';
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), error) << list;
    }
  }
}

// The selector of a player with no campaign left on the way is the selector as it
// always was, screen and dump: the hashes were taken before places were kept.
TEST(SelectorTest, WithoutAKeptPlaceTheSelectorIsAsBefore) {
  for (const bool withPlaces : {false, true}) {
    SelectorRun run(Tap("Down") + "tap R\nframes 2\ntap F1\nframes 2\n", {"camp1", "camp2"});
    run.s.Write("camp1/local.dat", "[1]\r\nfilename=a\r\n");
    if (withPlaces) run.g.placesDir = run.s.dir / "player" / "places";
    EXPECT_EQ(run.Run(), ExitReason::kScriptEnd);
    EXPECT_EQ(ScreenHash(run.s.host), "5d8740496dd26cf6") << withPlaces;
    const std::string dump = StateDump(run.g, "script-end", std::nullopt).dump();
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(dump.data()), dump.size());
    EXPECT_EQ(Fnv1a64(bytes), 3067069111691325549u) << withPlaces << dump;
  }
}

}  // namespace
}  // namespace runeward
