// The settings panel (F3): each row shows its setting and steps it with Left and Right
// within its range, the names of files through the files there are; a row refuses a
// step past its ends or to a file that is missing, and the last row adds the map to its
// campaign, or lists a custom map, refusing what cannot be added.

#include "editor/settings_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/campaign_doc.h"
#include "support/test_game.h"

namespace runeward::editor {
namespace {

using testing::TestGame;

// The values are indexes into what SettingsLines returns, so their order has to match the order of
// the lines on the panel. The action row sits in the middle, at index 8, with the file rows after
// it; a row inserted before it moves every later value.
enum Row {
  kObjective, kTime, kRain, kClouds, kOrcs, kTrolls, kOrcsLighter, kTrollsLighter, kAction,
  kTileset, kWon, kLost, kMapPicture, kMusic
};

// Couples a game with an editor session. g refers into t, so t has to stay declared before it.
struct Panel {
  TestGame t;
  Session s;
  Game& g = t.game;

  // The game's campaign folder is taken from the session's place, so both speak of the same folder
  // when a step looks for files.
  explicit Panel(const std::string& map = "camp\\m1.dat") {
    s.place = PlaceOfMap(map);
    g.campaignDir = s.place.directory;
  }
  // at() throws for a row outside the panel, a negative one included, since the cast turns it into
  // a huge index. A wrong row fails the test instead of reading past the lines.
  std::string Line(int row) { return SettingsLines(g, s).at(static_cast<size_t>(row)); }
  // The value shown on the row, after its name.
  std::string Shown(int row) { return Line(row).substr(15); }
};

// Compares the whole list at once, so a row that is moved, added or dropped fails here even if its
// own text is right. Settings left unset show their defaults: "no", "0" or "none".
TEST(SettingsPanel, EveryRowShowsItsSettingAndTheActionKeepsItsPlace) {
  Panel p;
  p.g.objective = "item";
  p.g.night = 1;
  p.g.rainy = 1;
  p.g.orcGhost = 1;
  p.g.trollGhost = 2;
  p.g.orcLightenUp = 3;
  // The padding blanks belong to the stored name; the row is expected to show "forest" without
  // them.
  p.g.tilesetName = "forest  ";
  p.g.screenWon = "hurrah";
  p.g.mapPicture = "ritual";
  // Setting names are filled up to 15 columns, which is what Shown relies on when it cuts at 15:
  // "Orcs lighter" has 12 letters and 3 blanks follow. The action row has no such column, so it is
  // read with Line instead.
  const std::vector<std::string> want = {
      "Objective      item",       "Time           night",     "Rain           yes",
      "Clouds         no",         "Orcs           see-through", "Trolls         unseen",
      "Orcs lighter   3",          "Trolls lighter 0",         "Enter: add to campaign",
      "Tileset        forest",     "Won picture    hurrah",    "Lost picture   none",
      "Map picture    ritual",     "Music          none",
  };
  EXPECT_EQ(SettingsLines(p.g, p.s), want);
  // The row count is computed apart from the lines, and the two must agree, here at 14.
  EXPECT_EQ(SettingsRows(p.g, p.s), static_cast<int>(want.size()));
}

// A case prepares the one field its row depends on, takes a single step and names the text
// expected afterwards.
struct StepCase {
  const char* name;
  int row;
  std::function<void(Game&)> start;
  int step;
  const char* shown;  // the row's value after the step
};

class SettingsStepTest : public ::testing::TestWithParam<StepCase> {};

// The result is read back through the panel's text and not from the field, so the step and the
// display are tested together.
TEST_P(SettingsStepTest, StepsWithinTheRange) {
  Panel p;
  GetParam().start(p.g);
  ChangeSetting(p.g, p.s, GetParam().row, GetParam().step);
  EXPECT_EQ(p.Shown(GetParam().row), GetParam().shown);
}

// Two behaviours are told apart here. The objective goes round: one step on from "item" gives
// "killer", one back from "killer" gives "item", and an unknown word counts as index 0, so a step
// on gives the second, "leave_east". The other rows stop at their ends: 7 + 1 shows 8, but 8 + 1
// still shows 8, and 0 - 1 still shows 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsStepTest,
    ::testing::Values(
        StepCase{"ObjectiveOn", kObjective, [](Game& g) { g.objective = "killer"; }, 1, "leave_east"},
        StepCase{"ObjectiveRoundToTheFirst", kObjective, [](Game& g) { g.objective = "item"; }, 1, "killer"},
        StepCase{"ObjectiveRoundToTheLast", kObjective, [](Game& g) { g.objective = "killer"; }, -1, "item"},
        StepCase{"ObjectiveUnknownCountsAsTheFirst", kObjective, [](Game& g) { g.objective = "odd"; }, 1,
                 "leave_east"},
        StepCase{"NightFromDay", kTime, [](Game& g) { g.night = 0; }, 1, "night"},
        StepCase{"NoLaterThanNight", kTime, [](Game& g) { g.night = 1; }, 1, "night"},
        StepCase{"NoEarlierThanDay", kTime, [](Game& g) { g.night = 0; }, -1, "day"},
        StepCase{"RainOn", kRain, [](Game& g) { g.rainy = 0; }, 1, "yes"},
        StepCase{"RainOff", kRain, [](Game& g) { g.rainy = 1; }, -1, "no"},
        StepCase{"CloudsNoMoreThanOn", kClouds, [](Game& g) { g.cloudy = 1; }, 1, "yes"},
        StepCase{"OrcsSeeThrough", kOrcs, [](Game& g) { g.orcGhost = 0; }, 1, "see-through"},
        StepCase{"OrcsNoFurtherThanUnseen", kOrcs, [](Game& g) { g.orcGhost = 2; }, 1, "unseen"},
        StepCase{"TrollsBackToSeen", kTrolls, [](Game& g) { g.trollGhost = 1; }, -1, "seen"},
        StepCase{"OrcsLighter", kOrcsLighter, [](Game& g) { g.orcLightenUp = 7; }, 1, "8"},
        StepCase{"OrcsNoLighterThanEight", kOrcsLighter, [](Game& g) { g.orcLightenUp = 8; }, 1, "8"},
        StepCase{"TrollsNoDarkerThanNone", kTrollsLighter, [](Game& g) { g.trollLightenUp = 0; }, -1, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPanel, TheActionRowAndRowsOutsideThePanelChangeNothing) {
  Panel p;
  p.g.objective = "item";
  const std::vector<std::string> before = SettingsLines(p.g, p.s);
  // SettingsRows gives the first index past the end, so with -1 both sides of the valid range are
  // tried.
  for (int row : {static_cast<int>(kAction), -1, SettingsRows(p.g, p.s)}) {
    ChangeSetting(p.g, p.s, row, 1);
    // Enter on the action row would really add the map, so that pass presses Enter on the
    // objective row instead, where it must do nothing.
    EnterOnSetting(p.g, p.s, row == kAction ? kObjective : row);
  }
  EXPECT_EQ(SettingsLines(p.g, p.s), before);
  EXPECT_EQ(p.s.message, "");
}

// The files of the map's folder and of the music: pictures (the frame, the table's and
// the work picture are none of the map's), map pictures and tunes.
void WritePictures(TestGame& t) {
  // Of the .bsp files only lost1 and won1 may be offered: three are excluded by name, and
  // "toolongname" has 11 letters where 8 are allowed. They are written with won1 first, yet the
  // steps run lost1, won1. The map pictures are a and b; note.txt is neither kind.
  for (const char* name : {"gui.bsp", "highscr.bsp", "tempscrn.bsp", "won1.bsp", "lost1.bsp", "toolongname.bsp",
                           "a.bmp", "b.bmp", "note.txt"}) {
    t.Write(std::string("camp/") + name, "x");
  }
  // Tunes are .txt files in the music folder, which lies beside the campaign's folder and not
  // inside it.
  for (const char* name : {"one.txt", "two.txt"}) t.Write(std::string("music/") + name, "x");
}

struct NameCase {
  const char* name;
  int row;
  const char* start;
  int step;
  const char* shown;
};

class SettingsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SettingsNameTest, StepsThroughTheFilesThereAre) {
  Panel p;
  WritePictures(p.t);
  // Picks the field behind the row. Whatever is not one of the three picture rows falls through to
  // music, so a case for a new row needs its own branch here.
  std::string* field = GetParam().row == kWon          ? &p.g.screenWon
                       : GetParam().row == kLost       ? &p.g.screenLost
                       : GetParam().row == kMapPicture ? &p.g.mapPicture
                                                       : &p.g.music;
  *field = GetParam().start;
  ChangeSetting(p.g, p.s, GetParam().row, GetParam().step);
  EXPECT_EQ(p.Shown(GetParam().row), GetParam().shown);
}

// Won and lost pictures go round among the files alone: from won1 on to lost1. Map picture and
// music have "none" as one more stop, held as an empty name: from b on to none, from none back to
// b. A name without a file has no position, so a step on takes the first file and a step back the
// last.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsNameTest,
    ::testing::Values(
        NameCase{"WonPictureNext", kWon, "lost1", 1, "won1"},
        NameCase{"WonPictureRound", kWon, "won1", 1, "lost1"},
        NameCase{"PictureInAnyCaseAndPadded", kLost, "LOST1   ", 1, "won1"},
        NameCase{"PictureMissingForwardToTheFirst", kLost, "gone", 1, "lost1"},
        NameCase{"PictureMissingBackToTheLast", kLost, "gone", -1, "won1"},
        NameCase{"MapPictureFromNone", kMapPicture, "", 1, "a"},
        NameCase{"MapPictureToNone", kMapPicture, "b", 1, "none"},
        NameCase{"MapPictureBackFromNone", kMapPicture, "", -1, "b"},
        NameCase{"MusicOn", kMusic, "one", 1, "two"},
        NameCase{"MusicBackToNone", kMusic, "one", -1, "none"}),
    [](const auto& info) { return std::string(info.param.name); });

// The only .bsp in the folder is the frame, which is not offered. With nothing to step to, the
// field keeps its name, even one that has no file.
TEST(SettingsPanel, APictureStaysWhenTheFolderHasNoneToStepTo) {
  Panel p;
  p.t.Write("camp/gui.bsp", "x");
  p.g.screenWon = "hurrah";
  ChangeSetting(p.g, p.s, kWon, 1);
  EXPECT_EQ(p.g.screenWon, "hurrah");
}

// Tilesets the game can load, from the bundled data, and one whose picture is missing.
struct TilesetPanel : Panel {
  // Runs after Panel's constructor with its default map, so the pictures land in "camp", the
  // folder the panel looks in. They are copied whole because a tileset has to load to be chosen.
  TilesetPanel() {
    for (const char* name : {"forest", "dungeon"}) {
      t.Write(std::string("camp/") + name + ".bsp",
              testing::ReadFile(std::filesystem::path(RUNEWARD_BUILD_DATA) / "custom" / (std::string(name) + ".bsp")));
    }
    // The entry without a picture stands between the other two, so a step in either direction has
    // to cross it.
    s.tilesets = {"forest", "missing", "dungeon"};
  }
};

// From index 0 a step on finds no picture at 1 and goes on to 2; a step back from 2 crosses 1
// again and ends at 0; one more step back goes round the end to 2. The session's index has to move
// together with the game's tileset name.
TEST(SettingsPanel, TheTilesetStepsPastOneWhosePictureIsMissing) {
  TilesetPanel p;
  p.g.tilesetName = "forest";
  ChangeSetting(p.g, p.s, kTileset, 1);
  EXPECT_EQ(p.Shown(kTileset), "dungeon");
  EXPECT_EQ(p.s.tileset, 2u);
  ChangeSetting(p.g, p.s, kTileset, -1);
  EXPECT_EQ(p.Shown(kTileset), "forest");
  EXPECT_EQ(p.s.tileset, 0u);
  ChangeSetting(p.g, p.s, kTileset, -1);
  EXPECT_EQ(p.Shown(kTileset), "dungeon");
}

// The search goes round the list in both directions without finding another picture, so it has to
// stop where it began, with name and index unchanged.
TEST(SettingsPanel, TheTilesetStaysWhenNoOtherHasItsPicture) {
  TilesetPanel p;
  p.s.tilesets = {"forest", "gone", "lost"};
  p.g.tilesetName = "forest";
  for (int step : {1, -1}) {
    ChangeSetting(p.g, p.s, kTileset, step);
    EXPECT_EQ(p.Shown(kTileset), "forest");
    EXPECT_EQ(p.s.tileset, 0u);
  }
}

// Enter switches the listed flag back and forth, and the label names what the next press will do.
// The messages say "once saved" because the press itself changes just the session.
TEST(SettingsPanel, EnterListsACustomMapOrTakesItOff) {
  Panel p("custom\\mine.dat");
  EXPECT_EQ(p.Line(kAction), "Enter: list in custom.txt");
  EnterOnSetting(p.g, p.s, kAction);
  EXPECT_TRUE(p.s.listed);
  EXPECT_EQ(p.s.message, "Listed in custom.txt once saved");
  EXPECT_EQ(p.Line(kAction), "Enter: take off the list");
  EnterOnSetting(p.g, p.s, kAction);
  EXPECT_FALSE(p.s.listed);
  EXPECT_EQ(p.s.message, "Off the list once saved");
}

// The section is the map's index in the campaign, counted from 0, or -1 for a map that is not in
// it.
struct RefusalCase {
  const char* name;
  const char* map;
  bool inCampaign;
  int section;
  const char* message;
};

class AddToCampaignRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AddToCampaignRefusalTest, SaysWhyAndAddsNothing) {
  Panel p(GetParam().map);
  // inCampaign gives the session a campaign of two blank sections; whether the map belongs to it
  // is decided by the section alone.
  if (GetParam().inCampaign) p.s.campaign = Campaign{"camp", "Camp", {Section{}, Section{}}, {}};
  p.s.section = GetParam().section;
  EnterOnSetting(p.g, p.s, kAction);
  EXPECT_EQ(p.s.message, GetParam().message);
  if (p.s.campaign) {
    EXPECT_EQ(p.s.campaign->maps.size(), 2u);
  }
  EXPECT_EQ(p.s.section, GetParam().section);
  // A refusal has to come before anything is saved, so no script may appear in the folder.
  EXPECT_FALSE(p.t.Exists("camp/local.dat"));
}

// Section 1 is reported as map 2, since messages count from 1. The two bad names use section -1,
// so the name is the reason for refusing and not a place already taken.
INSTANTIATE_TEST_SUITE_P(
    Refusals, AddToCampaignRefusalTest,
    ::testing::Values(RefusalCase{"OutsideACampaign", "loose\\m1.dat", false, -1, "Only a map in a campaign's folder"},
                      RefusalCase{"AlreadyInIt", "camp\\m1.dat", true, 1, "Already map 2 of local.dat"},
                      RefusalCase{"NameTooLong", "camp\\toolongname.dat", true, -1, "A name has 8 letters at most"},
                      RefusalCase{"NameWithABlank", "camp\\a b.dat", true, -1,
                                  "A name has letters, digits, - and _ only"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one press of Enter through to the files: the section is appended, the map is saved and
// the campaign's script is written with it.
TEST(SettingsPanel, EnterAddsTheMapAsTheNextSectionSavedWithIt) {
  Panel p;
  p.t.Write("global.dat", "camp, Camp\r\n");
  p.t.Write("camp/m0.dat", "");
  Section first;
  first.mapFileName = "m0";
  p.s.campaign = Campaign{"camp", "Camp", {first}, {}};
  // The saved copy starts equal to the campaign, so the new section is the only difference between
  // them.
  p.s.savedCampaign = *p.s.campaign;
  p.g.objective = "item";
  p.g.night = 1;
  EXPECT_EQ(p.Line(kAction), "Enter: add to campaign");
  EnterOnSetting(p.g, p.s, kAction);
  EXPECT_EQ(p.s.message, "Added to local.dat as map 2");
  EXPECT_EQ(p.s.section, 1);
  EXPECT_EQ(p.Line(kAction), "Map 2 of the campaign");
  // Stops the test here if nothing was added, as the lines below read maps[1].
  ASSERT_EQ(p.s.campaign->maps.size(), 2u);
  EXPECT_EQ(p.s.campaign->maps[1].mapFileName, "m1");
  EXPECT_TRUE(p.t.Exists("camp/m1.dat"));
  const std::string local = p.t.Read("camp/local.dat");
  // The script must hold the section exactly as SectionText writes it for map 2. That alone would
  // pass with wrong settings in the section, so the objective is looked for separately.
  EXPECT_NE(local.find(SectionText(2, p.s.campaign->maps[1])), std::string::npos) << local;
  EXPECT_NE(local.find("objective, item"), std::string::npos) << local;
}

}  // namespace
}  // namespace runeward::editor
