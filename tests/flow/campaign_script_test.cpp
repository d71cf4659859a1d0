/*
 * Checks how the section for one map is read from a campaign's local.dat into the game. A test
 * writes a script, sets the map number and calls LoadMapSettings, which looks for the opening
 * item, such as [MAP2], and applies the keys up to the closing one. If the section is not found,
 * campaignOver and mapLoopDone are set instead. Successive loads share one Game, so the tests also
 * fix which settings survive from map to map and which are cleared. The script is read through
 * file number 1, which must be closed again afterwards.
 */
#include "flow/campaign_script.h"

#include <gtest/gtest.h>

#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::TestGame;

struct ScriptTest : ::testing::Test {
  TestGame t;
  // The folder has to be set along with the file, since the script is looked up in the game's
  // campaign folder.
  void Script(const std::string& text) {
    t.game.campaignDir = "camp";
    t.Write("camp/local.dat", text);
  }
  // Clears the two flags so that a test sees what this load sets. The other settings are left
  // alone on purpose: tests that load twice depend on what the first load left behind.
  void Load(int mapNumber) {
    t.game.mapNumber = static_cast<int16_t>(mapNumber);
    t.game.campaignOver = 0;
    t.game.mapLoopDone = 0;
    LoadMapSettings(t.game);
  }
};

// The headers in small letters and with a blank are passed over, although keys match in any case.
// The three file names show which section was taken.
TEST_F(ScriptTest, SectionHeadersMatchExactly) {
  Script("[map12]\r\nfilename, lower\r\n[/map12]\r\n[MAP 12]\r\nfilename, blank\r\n[/MAP 12]\r\n"
         "[MAP12]\r\nfilename, right\r\n[/MAP12]\r\nend\r\n");
  Load(12);
  EXPECT_EQ(t.game.campaignOver, 0);
  EXPECT_EQ(t.game.mapFileName, "right");
}

// [MAP2] is there but nothing follows it, so it is not taken as a section and the campaign counts
// as over.
TEST_F(ScriptTest, OpeningItemAsTheLastItemCountsAsMissing) {
  Script("[MAP1]\r\nfilename, one\r\n[/MAP1]\r\n[MAP2]");
  Load(2);
  EXPECT_EQ(t.game.campaignOver, 1);
  EXPECT_EQ(t.game.mapLoopDone, 1);
  EXPECT_FALSE(t.game.files.IsOpen(1)) << "the script is closed again";
}

TEST_F(ScriptTest, SecondMapKeepsNamesButNotLooksOrWeather) {
  Script("[MAP1]\r\nfilename, cave1\r\ntileset, rock\r\nobjective, Killer\r\nscreen-won, won\r\n"
         "screen-lost, lost\r\nnight\r\nrainy, 1\r\ncloudy, 1\r\norc-ghost, 1\r\ntroll-ghost, 2\r\n"
         "orc-lighten-up, 3\r\ntroll-lighten-up, -2\r\nmap-picture, pic\r\n[/MAP1]\r\n"
         "[MAP2]\r\nfilename, cave2\r\n[/MAP2]\r\n");
  Load(1);
  EXPECT_EQ(t.game.mapFileName, "cave1");
  EXPECT_EQ(t.game.tilesetName, "rock");
  EXPECT_EQ(t.game.objective, "killer") << "stored in lower case";
  EXPECT_EQ(t.game.screenWon, "won");
  EXPECT_EQ(t.game.screenLost, "lost");
  EXPECT_EQ(t.game.night, 1);
  EXPECT_EQ(t.game.rainy, 1);
  EXPECT_EQ(t.game.cloudy, 1);
  EXPECT_EQ(t.game.orcGhost, 1);
  EXPECT_EQ(t.game.trollGhost, 2);
  EXPECT_EQ(t.game.orcLightenUp, 3);
  EXPECT_EQ(t.game.trollLightenUp, -2);
  EXPECT_EQ(t.game.mapPicture, "pic");

  // The second section gives just a file name. Tileset, objective and the two end pictures stay
  // from map 1, while night, weather, ghosts, lightening and the map picture go back to 0 or
  // empty.
  Load(2);
  EXPECT_EQ(t.game.mapFileName, "cave2");
  EXPECT_EQ(t.game.tilesetName, "rock");
  EXPECT_EQ(t.game.objective, "killer");
  EXPECT_EQ(t.game.screenWon, "won");
  EXPECT_EQ(t.game.screenLost, "lost");
  EXPECT_EQ(t.game.night, 0);
  EXPECT_EQ(t.game.rainy, 0);
  EXPECT_EQ(t.game.cloudy, 0);
  EXPECT_EQ(t.game.orcGhost, 0);
  EXPECT_EQ(t.game.trollGhost, 0);
  EXPECT_EQ(t.game.orcLightenUp, 0);
  EXPECT_EQ(t.game.trollLightenUp, 0);
  EXPECT_EQ(t.game.mapPicture, "");
}

// A hint is read like a map picture: a text item, quoted when it holds a comma, and gone
// on the next map unless that map gives one.
TEST_F(ScriptTest, AHintIsReadAsTextAndNotKeptForTheNextMap) {
  // The quotes keep the comma inside the hint; without them the text would part into two items.
  // Map 3 gives no file name, so the one from map 2 is still there after the third load.
  Script("[MAP1]\r\nhint, \"Space, then an arrow key: a blow\"\r\nfilename, one\r\n[/MAP1]\r\n"
         "[MAP2]\r\nfilename, two\r\n[/MAP2]\r\n[MAP3]\r\nHINT, Walk on\r\n[/MAP3]\r\n.\r\n");
  Load(1);
  EXPECT_EQ(t.game.hint, "Space, then an arrow key: a blow");
  EXPECT_EQ(t.game.mapFileName, "one");
  Load(2);
  EXPECT_EQ(t.game.hint, "");
  Load(3);
  EXPECT_EQ(t.game.hint, "Walk on");
  EXPECT_EQ(t.game.mapFileName, "two");
}

// The objective is the exception among the values: it is stored in small letters, while file names
// keep the case they were written in.
TEST_F(ScriptTest, KeysInAnyCaseValuesKeepTheirCase) {
  Script("[MAP1]\r\nFileName, CaveOne\r\nTILESET, Rock\r\nObJeCtIvE, LEAVE_EAST\r\nNIGHT\r\n[/MAP1]\r\n.\r\n");
  Load(1);
  EXPECT_EQ(t.game.mapFileName, "CaveOne");
  EXPECT_EQ(t.game.tilesetName, "Rock");
  EXPECT_EQ(t.game.objective, "leave_east");
  EXPECT_EQ(t.game.night, 1);
}

TEST_F(ScriptTest, CampaignOverAfterTheLastSectionAndTheNextCampaignOpensItsOwn) {
  Script("[MAP1]\r\nfilename, a\r\n[/MAP1]\r\nend\r\n");
  Load(1);
  EXPECT_EQ(t.game.campaignOver, 0);
  Load(2);
  EXPECT_EQ(t.game.campaignOver, 1);
  EXPECT_FALSE(t.game.files.IsOpen(1));

  // Same Game, another folder: the load must open the new campaign's script and not carry on with
  // the first one.
  t.game.campaignDir = "other";
  t.Write("other/local.dat", "[MAP1]\r\nfilename, b\r\n[/MAP1]\r\nend\r\n");
  t.game.mapNumber = 1;
  t.game.campaignOver = 0;
  LoadMapSettings(t.game);
  EXPECT_EQ(t.game.mapFileName, "b");
}

// The whole script is one stream of items, so even the headers may share a line with keys and
// values.
TEST_F(ScriptTest, LinesAndCommasAreInterchangeable) {
  Script("[MAP1],filename, a,tileset,b,rainy,1,[/MAP1],end\r\n");
  Load(1);
  EXPECT_EQ(t.game.mapFileName, "a");
  EXPECT_EQ(t.game.tilesetName, "b");
  EXPECT_EQ(t.game.rainy, 1);
}

// Rain and clouds are cleared before the search for the section, night only after it is found.
// Moving either reset would change what a missing section leaves behind.
TEST_F(ScriptTest, WeatherIsClearedEvenWhenTheSectionIsMissing) {
  Script("[MAP1]\r\nfilename, a\r\n[/MAP1]\r\nend\r\n");
  t.game.cloudy = 1;
  t.game.rainy = 1;
  t.game.night = 1;
  Load(5);
  EXPECT_EQ(t.game.cloudy, 0);
  EXPECT_EQ(t.game.rainy, 0);
  EXPECT_EQ(t.game.night, 1) << "night is reset only when the section is found";
}

TEST_F(ScriptTest, BrokenScriptsAreFatal) {
  struct Case {
    const char* name;
    const char* script;  // nullptr: no local.dat
    const char* error;
  } cases[] = {
      {"no script", nullptr, "File not found"},
      {"section never closed", "[MAP1]\r\nfilename, a\r\n", "Input past end of file"},
      {"number out of range", "[MAP1]\r\nrainy, 99999\r\n[/MAP1]\r\nend\r\n", "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh game for each case, so nothing a failed load leaves behind reaches the next one.
    TestGame fresh;
    fresh.game.campaignDir = "camp";
    // The case without a script writes another file, so the folder exists and just local.dat is
    // missing.
    fresh.Write(c.script ? "camp/local.dat" : "camp/cave1.dat", c.script ? c.script : "w");
    fresh.game.mapNumber = 1;
    try {
      LoadMapSettings(fresh.game);
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), c.error);
    }
  }
}

// The music key names a tune; a name that spells a key, or the closing item, is read as
// that key, as a reader that knows no music (and passes over its key) reads it.
TEST_F(ScriptTest, TheMusicKeyAndTunesNamedLikeKeys) {
  // After "music" the next item is the tune unless it spells a key. "music, filename, hall"
  // therefore sets no tune and reads hall as the file name; in "music, music, quest" the second
  // item is the key again and takes quest. Keys count in any case, so Night switches night on.
  struct Case {
    const char* section;  // between [MAP1] and [/MAP1]
    const char* music;
    const char* mapFileName;
    int16_t night;
  } cases[] = {
      {"music, quest\r\nfilename, hall\r\n", "quest", "hall", 0},
      {"MUSIC, Quest\r\nnight\r\n", "Quest", "before", 1},
      {"filename, hall\r\n", "", "hall", 0},
      {"music, night\r\n", "", "before", 1},
      {"music, filename, hall\r\n", "", "hall", 0},
      {"music, music, quest\r\n", "quest", "before", 0},
      {"music, Night, filename, hall\r\n", "", "hall", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    Script(std::string("[MAP1]\r\n") + c.section + "[/MAP1]\r\n");
    // The two old values tell keeping from clearing: a section without a file name leaves
    // "before", but one without a tune must not leave "stale".
    t.game.mapFileName = "before";
    t.game.music = "stale";
    Load(1);
    EXPECT_EQ(t.game.music, c.music);
    EXPECT_EQ(t.game.mapFileName, c.mapFileName);
    EXPECT_EQ(t.game.night, c.night);
    EXPECT_FALSE(t.game.files.IsOpen(1));
  }
}

// The item after "music" is the closing item, so the section ends there with no tune; the second
// [/MAP1] is never reached.
TEST_F(ScriptTest, ATuneNamedLikeTheClosingItemClosesTheSection) {
  Script("[MAP1]\r\nmusic, [/MAP1]\r\nfilename, after\r\n[/MAP1]\r\n");
  t.game.mapFileName = "before";
  Load(1);
  EXPECT_EQ(t.game.music, "");
  EXPECT_EQ(t.game.mapFileName, "before") << "nothing after the closing item is read";
}

}  // namespace
}  // namespace runeward
