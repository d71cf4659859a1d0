/*
 * Checks how the text of a settings file becomes a Settings value and a list of messages. Most
 * tests hand text straight to ParseSettings, together with the file name that its messages start
 * with; one goes through LoadSettingsFile and a temporary directory. Parsing begins with the
 * defaults, and a good line changes its setting. A line that cannot be used adds a message and
 * leaves the setting as it was, while the lines around it still count.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward {
namespace {

// The lines mix the accepted forms: yes, off, false and 0 for a switch, '=' or ':' after the name,
// capital letters, leading blanks, an inline comment and a CR LF ending. The sound settings are
// not in the text, so both sides keep their defaults.
TEST(Settings, AFileThatSetsEverything) {
  SettingsResult r = ParseSettings(
      "; my settings\n"
      "# another comment\n"
      "\n"
      "fullscreen = yes\n"
      "ASPECT=off\n"
      "  integer_scale : false   ; inline comment\n"
      "scale = 5\n"
      "gamepad = 0\n"
      "stick_dead_zone = 25\r\n",
      "settings.ini");
  // The streamed part runs only when the check fails, so front() is not called on an empty vector.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  Settings expected;
  expected.fullscreen = true;
  expected.aspect = false;
  expected.integerScale = false;
  expected.scale = 5;
  expected.gamepad = false;
  expected.stickDeadZone = 25;
  EXPECT_EQ(r.settings, expected);
}

TEST(Settings, NothingWrittenGivesTheDefaults) {
  for (const char* text : {"", "\n\n", "; only a comment\n", "\xEF\xBB\xBF"}) {
    SettingsResult r = ParseSettings(text, "s.ini");
    EXPECT_EQ(r.settings, Settings{}) << text;
    EXPECT_TRUE(r.messages.empty()) << text;
  }
}

TEST(Settings, TheTemplateChangesNothing) {
  SettingsResult r = ParseSettings(SettingsTemplate(), "s.ini");
  EXPECT_EQ(r.settings, Settings{});
  EXPECT_TRUE(r.messages.empty());
  // ...and every setting shows up in it, ready to be uncommented.
  for (const char* name : {";fullscreen =", ";aspect =", ";integer_scale =", ";scale =",
                           ";gamepad =", ";stick_dead_zone ="}) {
    EXPECT_NE(SettingsTemplate().find(name), std::string::npos) << name;
  }
}

TEST(Settings, BadLinesAreReportedWithFileAndLineAndTheValueUsed) {
  struct Case {
    std::string text;
    std::string message;  // the one message expected
  } cases[] = {
      {"fullscreen = maybe\n",
       "my.ini:1: 'fullscreen' is true or false, not 'maybe'; using false"},
      {"\n\nscale = 0\n",
       "my.ini:3: 'scale' is a whole number from 1 to 16, not '0'; using 3"},
      {"scale = 17\n", "my.ini:1: 'scale' is a whole number from 1 to 16, not '17'; using 3"},
      {"scale = 2x\n", "my.ini:1: 'scale' is a whole number from 1 to 16, not '2x'; using 3"},
      {"scale =\n", "my.ini:1: 'scale' is a whole number from 1 to 16, not ''; using 3"},
      {"stick_dead_zone = 99\n",
       "my.ini:1: 'stick_dead_zone' is a whole number from 5 to 95, not '99'; using 40"},
      {"colour = blue\n", "my.ini:1: unknown setting 'colour'; ignored"},
      {"[window]\nscale = 2\n", "my.ini:2: unknown setting 'scale' in section [window]; ignored"},
      {"fullscreen\n",
       "my.ini:1: not a setting (a line is 'name = value', '[section]' or a comment); ignored"},
      {"[window\n",
       "my.ini:1: not a setting (a line is 'name = value', '[section]' or a comment); ignored"},
      {"scale = 2 ; " + std::string(300, 'x') + "\n",
       "my.ini:1: line too long; only its beginning was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsResult r = ParseSettings(c.text, "my.ini");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
  }
}

// The fallback is the value in force, not the default: the line before set the scale to 4, so the
// message says 4 and not 3.
TEST(Settings, ABadValueKeepsAnEarlierGoodOne) {
  SettingsResult r = ParseSettings("scale = 4\nscale = lots\nfullscreen = true\n", "s.ini");
  EXPECT_EQ(r.settings.scale, 4);
  EXPECT_TRUE(r.settings.fullscreen);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "s.ini:2: 'scale' is a whole number from 1 to 16, not 'lots'; using 4");
}

TEST(Settings, EveryBadLineIsReportedInLineOrder) {
  // The parser itself names only the first line it cannot read.
  SettingsResult r = ParseSettings("oops\nscale = 9\nwhat\ngamepad = sometimes\n", "s.ini");
  ASSERT_EQ(r.messages.size(), 3u);
  // The first 8 characters hold the file name and line number, as in "s.ini:1:". The good second
  // line adds no message and still takes effect between two bad ones.
  EXPECT_EQ(r.messages[0].substr(0, 8), "s.ini:1:");
  EXPECT_EQ(r.messages[1].substr(0, 8), "s.ini:3:");
  EXPECT_EQ(r.messages[2].substr(0, 8), "s.ini:4:");
  EXPECT_EQ(r.settings.scale, 9);
  EXPECT_TRUE(r.settings.gamepad);
}

TEST(Settings, AnIndentedLineIsASettingOfItsOwn) {
  // Not the continuation of the value above it.
  SettingsResult r = ParseSettings("fullscreen = true\n    scale = 2\n", "s.ini");
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.settings.fullscreen);
  EXPECT_EQ(r.settings.scale, 2);
}

TEST(Settings, Files) {
  auto dir = testing::MakeTempDataDir();
  // A missing file is no error: it gives the defaults and no message.
  SettingsResult missing = LoadSettingsFile(dir / "none.ini");
  EXPECT_EQ(missing.settings, Settings{});
  EXPECT_TRUE(missing.messages.empty());

  testing::WriteFile(dir, "settings.ini", "scale = 2\nbogus = 1\n");
  SettingsResult read = LoadSettingsFile(dir / "settings.ini");
  EXPECT_EQ(read.settings.scale, 2);
  ASSERT_EQ(read.messages.size(), 1u);
  EXPECT_EQ(read.messages[0], (dir / "settings.ini").string() +
                                  ":2: unknown setting 'bogus'; ignored");
  std::filesystem::remove_all(dir);
}

// Both 0 and 100 are allowed, so -1 and 101 are the nearest values outside. A setting that a row
// leaves out is expected at its default, 100 for a volume and true for the step sound.
TEST(Settings, TheSoundSettings) {
  struct Case {
    std::string text;
    int soundVolume, musicVolume;
    bool stepSound;
    std::string message;  // the one message expected, if any
  } cases[] = {
      {"sound_volume = 40\nmusic_volume = 0\nstep_sound = false\n", 40, 0, false, ""},
      {"sound_volume = 0\nmusic_volume = 100\nstep_sound = yes\n", 0, 100, true, ""},
      {"sound_volume = 101\n", 100, 100, true,
       "s.ini:1: 'sound_volume' is a whole number from 0 to 100, not '101'; using 100"},
      {"music_volume = -1\n", 100, 100, true,
       "s.ini:1: 'music_volume' is a whole number from 0 to 100, not '-1'; using 100"},
      {"step_sound = quiet\n", 100, 100, true,
       "s.ini:1: 'step_sound' is true or false, not 'quiet'; using true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsResult r = ParseSettings(c.text, "s.ini");
    EXPECT_EQ(r.settings.soundVolume, c.soundVolume);
    EXPECT_EQ(r.settings.musicVolume, c.musicVolume);
    EXPECT_EQ(r.settings.stepSound, c.stepSound);
    if (c.message.empty()) {
      EXPECT_TRUE(r.messages.empty()) << r.messages.front();
    } else {
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0], c.message);
    }
  }
  // The template shows the default values, so a changed default must be changed there and here as
  // well.
  for (const char* name : {";sound_volume = 100", ";music_volume = 100", ";step_sound = true"}) {
    EXPECT_NE(SettingsTemplate().find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace runeward
