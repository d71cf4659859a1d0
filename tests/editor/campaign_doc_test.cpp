// The campaign as the editor keeps it, against the game's own readers: the sections it
// writes play as they were set, saving moves renamed maps and keeps the campaign list,
// a new campaign is refused for the reasons an author can act on, and the banner wraps
// what it cannot show on one line.

#include "editor/campaign_doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_view.h"
#include "flow/campaign_list.h"
#include "flow/campaign_script.h"
#include "support/test_game.h"

namespace runeward::editor {
namespace {

using testing::TestGame;

// The game's reading of section n of camp\local.dat.
void LoadSection(TestGame& t, int n) {
  // Only the directory, the map number and the end-of-campaign flag are set before the read. The
  // other settings keep what an earlier call left in the same game, so loading map 1 and then map
  // 2 shows whether a key was carried over.
  t.game.campaignDir = "camp";
  t.game.mapNumber = static_cast<int16_t>(n);
  t.game.campaignOver = 0;
  LoadMapSettings(t.game);
}

// Fills the five keys with values other than the ones written for empty fields (dungeon, killer,
// won, lost), so a key lost on the way cannot pass for a default. Tests set whatever else they
// need on the returned copy.
Section Look(const std::string& file) {
  Section s;
  s.mapFileName = file;
  s.tilesetName = "forest";
  s.objective = "leave_west";
  s.screenWon = "hurrah";
  s.screenLost = "alas";
  return s;
}

TEST(CampaignSections, PlayAsTheyWereSetWhateverTheMapBefore) {
  TestGame t;
  Section first = Look("one");
  first.night = 1;
  first.rainy = first.cloudy = 1;
  first.orcGhost = 2;
  first.trollLightenUp = 4;
  first.mapPicture = "ritual";
  first.music = "quest";
  // Night, weather, ghost, picture and music are left unset here although the first map sets them
  // all. Both sections are read into one game, so a key missing from this section's text would
  // show up as the first map's value.
  Section second = Look("two");
  second.tilesetName = "dungeon";
  second.objective = "item";
  t.Write("camp/local.dat", ScriptText({first, second}));

  LoadSection(t, 1);
  EXPECT_TRUE(SameSection(t.game, first)) << ScriptText({first, second});
  EXPECT_EQ(t.game.music, "quest");
  // The second map says every key that would otherwise stay from the first.
  LoadSection(t, 2);
  EXPECT_TRUE(SameSection(t.game, second)) << ScriptText({first, second});
  EXPECT_EQ(t.game.night, 0);
  EXPECT_EQ(t.game.mapPicture, "");
}

// A campaign saved in the editor keeps its maps' hints, commas and all.
TEST(CampaignSections, HintsAreWrittenBackAsTheyWereRead) {
  TestGame t;
  Section plain = Look("one");
  plain.hint = "Take the treasure and go east!";
  Section commas = Look("two");
  commas.hint = "Hold Space, tap an arrow: a blow!";
  // The third map has no hint and is read straight after one that has, so its expected hint is
  // empty and a leftover from map 2 would fail.
  t.Write("camp/local.dat", ScriptText({plain, commas, Look("three")}));
  for (int n : {1, 2, 3}) {
    LoadSection(t, n);
    EXPECT_EQ(t.game.hint, (std::vector<Section>{plain, commas, Look("three")}[n - 1].hint)) << "map " << n;
  }
}

TEST(CampaignSections, ANewMapTakesTheLookOfTheMapBeforeButNotItsHint) {
  Campaign campaign;
  Section before = Look("one");
  before.hint = "Find the key.";
  before.night = 1;
  before.music = "quest";
  campaign.maps = {before};
  // Position 1 is just behind the only map, so the section at index 0 is the one whose tileset and
  // music are taken over; its night and hint are not.
  const Section added = NewSection(campaign, 1, "two");
  EXPECT_EQ(added.mapFileName, "two");
  EXPECT_EQ(added.tilesetName, before.tilesetName);
  EXPECT_EQ(added.music, "quest");
  EXPECT_EQ(added.hint, "");
  EXPECT_EQ(added.night, 0);
}

TEST(CampaignSections, AnEmptyPictureOrTilesetIsWrittenAsTheDefault) {
  Section bare;
  bare.mapFileName = "one";
  const std::string text = SectionText(1, bare);
  // The line end is part of what is searched for, so the default must be the whole value and not
  // just the beginning of a longer one.
  for (const char* line : {"tileset, dungeon\r\n", "objective, killer\r\n", "screen-won, won\r\n", "screen-lost, lost\r\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

// Sections as authors wrote them, loaded, changed by the editor and saved: every key it
// does not change stays where it stood, the hint and the music among them, and an item
// the game does not know is kept on its line.
TEST(CampaignSections, KeysTheEditorDoesNotChangeKeepTheirPlaces) {
  struct Case {
    // Shown on failure, since all cases run in one loop.
    const char* name;
    std::string written;  // the section of map 1 (map 2 follows it unchanged)
    std::function<void(Section&)> edit;
    std::string saved;
  };
  // Four keys that stay together, so that a case can put the file name, the hint or an unknown
  // item before or after them and see whether it moves.
  const std::string rest = "tileset, forest\r\nobjective, item\r\nscreen-won, hurrah\r\nscreen-lost, alas\r\n";
  // A changed key is rewritten on its own line, a cleared one loses its line, and a newly set one
  // goes to the end: rainy and music land behind the hint. Of a key written twice the first place
  // and the last value survive, so "First" ... "Second" becomes one hint, Second, right after the
  // file name.
  const Case cases[] = {
      {"AHintBetweenKeys",
       "filename, one\r\nhint, \"Hold M, tap an arrow: a barrier!\"\r\n" + rest + "night\r\n",
       [](Section& s) { s.night = 0; },
       "filename, one\r\nhint, \"Hold M, tap an arrow: a barrier!\"\r\n" + rest},
      {"HintAndMusicFirstAKeyOfANewerGameLast",
       "hint, Walk on.\r\nmusic, quest\r\n" + rest + "filename, one\r\nsparkle, 3\r\n",
       [](Section& s) { s.tilesetName = "winter"; },
       "hint, Walk on.\r\nmusic, quest\r\ntileset, winter\r\nobjective, item\r\nscreen-won, hurrah\r\n"
       "screen-lost, alas\r\nfilename, one\r\nsparkle, 3\r\n"},
      {"KeysSetByTheEditorFollowTheOthers",
       "filename, one\r\n" + rest + "hint, Walk on.\r\n",
       [](Section& s) { s.rainy = 1; s.music = "quest"; },
       "filename, one\r\n" + rest + "hint, Walk on.\r\nrainy, 1\r\nmusic, quest\r\n"},
      {"AKeyWrittenTwiceIsSavedOnceWithWhatTheGameReads",
       "filename, one\r\nhint, First\r\n" + rest + "hint, Second\r\n",
       [](Section&) {},
       "filename, one\r\nhint, Second\r\n" + rest},
      {"AHintTakenAwayIsGone", "filename, one\r\nhint, Walk on.\r\n" + rest,
       [](Section& s) { s.hint.clear(); }, "filename, one\r\n" + rest},
  };
  const std::string second = "[MAP2]\r\nfilename, two\r\n" + rest + "[/MAP2]\r\n";
  for (const Case& c : cases) {
    TestGame t;
    t.Write("global.dat", "camp, The Camp\r\n");
    t.Write("camp/local.dat", "[MAP1]\r\n" + c.written + "[/MAP1]\r\n\r\n" + second);
    Campaign campaign = LoadCampaign(t.game.files, "camp");
    ASSERT_EQ(campaign.maps.size(), 2u) << c.name;
    c.edit(campaign.maps[0]);
    SaveCampaign(t.game.files, campaign);
    // The whole file is compared, so this also holds map 2, the blank line between the sections
    // and the line ends to what was loaded.
    EXPECT_EQ(t.Read("camp/local.dat"), "[MAP1]\r\n" + c.saved + "[/MAP1]\r\n\r\n" + second) << c.name;
    // The game reads the saved section as the editor holds it.
    LoadSection(t, 1);
    EXPECT_TRUE(SameSection(t.game, campaign.maps[0])) << c.name;
    EXPECT_EQ(t.game.hint, campaign.maps[0].hint) << c.name;
  }
}

TEST(CampaignFiles, SavingMovesRenamedMapsAndKeepsTheOtherCampaigns) {
  TestGame t;
  t.Write("global.dat", "tutorial, First Steps\r\ncamp, Old Title\r\nquest, The Rune\r\n");
  t.Write("camp/old.dat", "rows");
  t.Write("camp/local.dat", ScriptText({Look("old")}));
  Campaign campaign = LoadCampaign(t.game.files, "camp");
  ASSERT_EQ(campaign.maps.size(), 1u);
  EXPECT_EQ(campaign.title, "Old Title");
  campaign.title = "New Title";
  // The pair tells the save which map file becomes which; the name inside the section is a
  // separate field and has to be changed along with it.
  campaign.renames.emplace_back("old", "new");
  campaign.maps[0].mapFileName = "new";
  // No more.dat is ever written: a section may be saved before its map has a file.
  campaign.maps.push_back(Look("more"));
  SaveCampaign(t.game.files, campaign);

  EXPECT_FALSE(t.Exists("camp/old.dat"));
  EXPECT_EQ(t.Read("camp/new.dat"), "rows");
  // The campaign stands between two others, so a title written to the wrong line or an entry moved
  // to the end would show.
  EXPECT_EQ(t.Read("global.dat"), "tutorial, First Steps\r\ncamp, New Title\r\nquest, The Rune\r\n");
  const Campaign again = LoadCampaign(t.game.files, "camp");
  EXPECT_TRUE(again == campaign);
  LoadCampaignList(t.game);
  // Index 1 is the second line of global.dat. Only the 9 characters of "New Title" are compared,
  // whatever the list holds after them.
  EXPECT_EQ(t.game.campaignList[1].title.substr(0, 9), "New Title");
}

TEST(CampaignFiles, ANewCampaignHasItsFolderPicturesTableAndTitle) {
  TestGame t;
  t.Write("global.dat", "tutorial, First Steps\r\n");
  for (const char* picture : {"gui.bsp", "won.bsp", "lost.bsp", "highscr.bsp", "dungeon.bsp"}) {
    // Each picture holds its own file name as its content, so the reads below tell which default
    // was copied where.
    t.Write(std::string("defaults/") + picture, picture);
  }
  // An empty string means success; a refusal returns its reason as text.
  EXPECT_EQ(CreateCampaign(t.game.files, "mine", "My Own"), "");
  EXPECT_EQ(t.Read("mine/gui.bsp"), "gui.bsp");
  EXPECT_EQ(t.Read("mine/dungeon.bsp"), "dungeon.bsp");
  EXPECT_EQ(t.Read("global.dat"), "tutorial, First Steps\r\nmine, My Own\r\n");
  // The game reads the empty table: ten entries.
  t.game.files.Open(1, "mine\\high.txt", OpenMode::kReadText);
  // An entry is a text item of 8 characters followed by a number, and the reads must keep that
  // order.
  for (int i = 0; i < 10; ++i) {
    t.game.files.ReadTextItem(1, 8);
    EXPECT_EQ(t.game.files.ReadIntegerItem(1), 0);
  }
  t.game.files.Close(1);
}

TEST(CampaignFiles, ANewCampaignIsRefusedWithItsReason) {
  struct Case {
    const char* folder;
    const char* title;
    // A fragment of the reason, enough to tell the refusals apart without fixing their full
    // wording.
    const char* says;
  };
  const Case cases[] = {
      {"", "Title", "a letter"},         {"toolongname", "Title", "8 letters"},
      {"bad/name", "Title", "letters"},  {"custom", "Title", "game's own"},
      {"tutorial", "Title", "exists"},   {"fine", "A, B", "comma"},
      {"fine", "Stars *", "font"},       {"fine", "", "a letter"},
      {"fine", "A title of more than 24 letters", "24"},
  };
  for (const Case& c : cases) {
    TestGame t;
    t.Write("global.dat", "tutorial, First Steps\r\n");
    // Even an empty file makes the folder exist, which the "tutorial" case needs in order to be
    // refused.
    t.Write("tutorial/local.dat", "");
    const std::string said = CreateCampaign(t.game.files, c.folder, c.title);
    EXPECT_NE(said.find(c.says), std::string::npos) << c.folder << " / " << c.title << ": " << said;
    // A refusal must leave the campaign list as it was.
    EXPECT_EQ(t.Read("global.dat"), "tutorial, First Steps\r\n") << c.folder;
  }
  // A full list.
  TestGame t;
  std::string list;
  // Entries c0 to c15 fill the list, so the valid name below would be the seventeenth.
  for (int i = 0; i < 16; ++i) list += "c" + std::to_string(i) + ", Title\r\n";
  t.Write("global.dat", list);
  EXPECT_NE(CreateCampaign(t.game.files, "more", "More").find("full"), std::string::npos);
}

TEST(CampaignFiles, SavedAsAnotherFolderTheOldCampaignStaysAsSaved) {
  TestGame t;
  t.Write("global.dat", "camp, The Camp\r\n");
  t.Write("camp/one.dat", "rows");
  t.Write("camp/gui.bsp", "frame");
  t.Write("camp/local.dat", ScriptText({Look("one")}));
  Campaign campaign = LoadCampaign(t.game.files, "camp");
  campaign.maps.push_back(Look("two"));  // an unsaved change goes with the copy
  // Copying onto the campaign's own folder is refused, and the same campaign can still be copied
  // elsewhere afterwards.
  EXPECT_EQ(CopyCampaign(t.game.files, campaign, "camp"), "A folder camp exists");
  EXPECT_EQ(CopyCampaign(t.game.files, campaign, "copy"), "");
  // The campaign in memory now belongs to the new folder, while the old one keeps its single saved
  // map.
  EXPECT_EQ(campaign.directory, "copy");
  EXPECT_EQ(t.Read("copy/one.dat"), "rows");
  EXPECT_EQ(t.Read("copy/gui.bsp"), "frame");
  EXPECT_EQ(t.Read("copy/local.dat"), ScriptText({Look("one"), Look("two")}));
  EXPECT_EQ(t.Read("camp/local.dat"), ScriptText({Look("one")}));
  EXPECT_EQ(t.Read("global.dat"), "camp, The Camp\r\ncopy, The Camp\r\n");
}

TEST(CustomList, PublishingKeepsTheTilesetsAndTheOrder) {
  TestGame t;
  t.Write("custom/custom.txt", "arena\r\nmaze\r\n--------\r\ndungeon\r\nforest\r\n--------\r\n");
  // A map is added behind the last map name, before the first dashed line; the tilesets after that
  // line stay put.
  PublishCustomMap(t.game.files, "mine", true);
  EXPECT_EQ(t.Read("custom/custom.txt"), "arena\r\nmaze\r\nmine\r\n--------\r\ndungeon\r\nforest\r\n--------\r\n");
  // With false the map is taken out, and the name matches in any case: MAZE removes maze.
  PublishCustomMap(t.game.files, "MAZE", false);
  EXPECT_EQ(CustomMapNames(t.game.files), (std::vector<std::string>{"arena", "mine"}));
}

// D6: a long message is wrapped onto the banner's second line, between words.
TEST(Banner, ALongMessageWrapsInsteadOfBeingCut) {
  TestGame t;
  auto s = std::make_unique<Session>();
  // 71 characters, with just one break that fits both lines into 38: after "at", which gives 34
  // and 36. Breaking a word earlier would leave 39 for the second line.
  s->message = "Not saved: A name has 8 letters at most. Save it as another with Ctrl A";
  const std::vector<std::string> lines = BannerLines(t.game, *s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LE(lines[0].size(), 38u);
  EXPECT_LE(lines[1].size(), 38u);
  // The break takes the place of exactly one space, so joining the lines with a space must give
  // back the message with no word lost.
  EXPECT_EQ(lines[0] + " " + lines[1], s->message);
}

}  // namespace
}  // namespace runeward::editor
