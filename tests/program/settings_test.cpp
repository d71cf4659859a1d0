/*
 * Feeds settings text to ParseSettings and compares both halves of its result: the settings, and
 * the messages about lines it could not use. A bad line never stops the reading; it leaves the
 * value or keys that held before and adds a message with file and line. The [keys] section has
 * further rules, since a key can belong to one action at a time, and KeysOf turns the bindings
 * back into names for those tests. The template and the loading from disk are checked against the
 * same parser.
 */
#include "program/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward {
namespace {

// Each line is written differently on purpose: names in any case, '=' or ':' between name and
// value, spaces around them, a comment after the value, a CR before the line end, and yes, off,
// false and 0 as truth values. The renderer's name comes out in lower case.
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
      "stick_dead_zone = 25\r\n"
      "renderer = Direct3D11\n",
      "settings.ini");
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  Settings expected;
  expected.fullscreen = true;
  expected.aspect = false;
  expected.integerScale = false;
  expected.scale = 5;
  expected.gamepad = false;
  expected.stickDeadZone = 25;
  expected.renderer = "direct3d11";
  EXPECT_EQ(r.settings, expected);
}

TEST(Settings, NothingWrittenGivesTheDefaults) {
  // The last text is a UTF-8 byte order mark alone, which some editors put at the start of a file;
  // it must not count as a bad line.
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
                           ";gamepad =", ";stick_dead_zone =", ";renderer ="}) {
    // The leading semicolon is part of the search, so a setting that is active in the template
    // fails here.
    EXPECT_NE(SettingsTemplate().find(name), std::string::npos) << name;
  }
}

// The file written for the player has the system's line ends, and reads back the same.
TEST(Settings, TheTemplateFileHasTheSystemsLineEnds) {
  const std::string file = SettingsTemplateFile();
  size_t lines = 0, crlf = 0;
  for (size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1)) {
    ++lines;
    // The test for at > 0 keeps a line end at the very start from reading before the text.
    crlf += at > 0 && file[at - 1] == '\r';
  }
  // Guards the comparisons below: with no lines at all, the two counts would agree as 0 and 0.
  EXPECT_GT(lines, 20u);
#ifdef _WIN32
  EXPECT_EQ(crlf, lines) << "every line ends in CR LF";
#else
  EXPECT_EQ(crlf, 0u);
#endif
  // crlf counts the CRs that stand before an LF, so any CR beyond that number stands elsewhere.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), static_cast<std::ptrdiff_t>(crlf)) << "no lone CR";
  SettingsResult r = ParseSettings(file, "s.ini");
  EXPECT_EQ(r.settings, Settings{});
  EXPECT_TRUE(r.messages.empty());
}

TEST(Settings, BadLinesAreReportedWithFileAndLineAndTheValueUsed) {
  // Each message ends with what happens instead: the default for a bad value (scale 3, dead zone
  // 40), or "ignored" for a line that names no setting. The numbers sit just outside their ranges
  // where it matters: 0 and 17 for a range of 1 to 16. A setting known at the top of the file is
  // unknown inside [window].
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
      {"renderer = vulkan\n",
       "my.ini:1: 'renderer' is one of auto, software, opengl, opengles2, direct3d, direct3d11, "
       "direct3d12, metal, not 'vulkan'; using auto"},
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
    // Stops this test if the count is wrong, so that messages[0] is not read from an empty list.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], c.message);
  }
}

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
  EXPECT_EQ(r.messages[0].substr(0, 8), "s.ini:1:");
  EXPECT_EQ(r.messages[1].substr(0, 8), "s.ini:3:");
  EXPECT_EQ(r.messages[2].substr(0, 8), "s.ini:4:");
  EXPECT_EQ(r.settings.scale, 9);
  EXPECT_TRUE(r.settings.gamepad);
}

TEST(Settings, AnIndentedLineIsASettingOfItsOwn) {
  // Not the continuation of the value above it.
  SettingsResult r = ParseSettings("fullscreen = true\n    scale = 2\n", "s.ini");
  // Were the second line joined to the first, fullscreen would get a value that is neither true
  // nor false, and a message would appear.
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.settings.fullscreen);
  EXPECT_EQ(r.settings.scale, 2);
}

// The keys of each action, by name, as a settings file left them.
std::string KeysOf(const Settings& s, const std::string& action) {
  // The position in kPlayActions is also the action's index in the bindings, so the name is looked
  // up first.
  for (int a = 0; a < kPlayActionCount; ++a) {
    if (action != kPlayActions[a].name) continue;
    std::string list;
    for (int key : s.keys.KeysOf(a)) list.append(list.empty() ? "" : " ").append(NameOfKey(key));
    return list;
  }
  // An empty string is a valid answer for an action that has lost its keys, so a misspelt name in
  // a test has to fail by itself.
  ADD_FAILURE() << "no action " << action;
  return "";
}

TEST(KeySettings, TheKeysSectionBindsActionsToOneOrTwoKeys) {
  SettingsResult r = ParseSettings(
      "scale = 2\n"
      "[keys]\n"
      "walk_left = a, left\n"
      "WALK_RIGHT = D\n"
      "walk_up=w kp8\n"
      "strike = lctrl   ; like the old games\n"
      "wait = a\r\n"       // a clash, reported below
      "leave = q, q\n",
      "s.ini");
  EXPECT_EQ(r.settings.scale, 2);
  EXPECT_EQ(KeysOf(r.settings, "walk_left"), "a left");
  EXPECT_EQ(KeysOf(r.settings, "walk_right"), "d");
  EXPECT_EQ(KeysOf(r.settings, "walk_up"), "w kp8");
  // No line names walk_down, so it keeps both of its default keys.
  EXPECT_EQ(KeysOf(r.settings, "walk_down"), "down kp2");
  EXPECT_EQ(KeysOf(r.settings, "strike"), "lctrl");
  EXPECT_EQ(KeysOf(r.settings, "wait"), "period");
  // The same key twice on one line counts once and is no clash, so no message is expected for it.
  EXPECT_EQ(KeysOf(r.settings, "leave"), "q");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0],
            "s.ini:7: 'a' is bound to 'walk_left' on line 3 already; 'wait' keeps its default "
            "keys");
}

TEST(KeySettings, TheTemplateShowsEveryActionOnItsDefaultKeys) {
  const std::string text = SettingsTemplate();
  // The line end in each search string closes the list of keys: a template that showed one key
  // more for an action would not match.
  for (const char* line : {";walk_up = up, kp8\n", ";walk_down = down, kp2\n",
                           ";walk_left = left, kp4\n", ";walk_right = right, kp6\n",
                           ";strike = space\n", ";shoot = s\n", ";magic = m\n",
                           ";wait = period\n", ";fast_on = kpplus\n", ";fast_off = kpminus\n",
                           ";leave = escape\n", ";restart = backspace\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Uncommenting one binding below the template's [keys] line makes it count.
  SettingsResult r = ParseSettings(text + "walk_left = a\n", "s.ini");
  // The added line lands in [keys] because that heading is active in the template and is the last
  // one; under no heading, walk_left would not be a binding.
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  EXPECT_EQ(KeysOf(r.settings, "walk_left"), "a");
}

// A line is taken whole or not at all: "strike = a, c" fails because of 'c', and strike keeps
// space instead of getting 'a'. The message repeats the key as it was typed, so F11 stays in
// capitals there.
TEST(KeySettings, ALineTheGameCannotUseKeepsTheKeysBefore) {
  struct Case {
    std::string line;
    std::string message;  // the one message, for line 2
  } cases[] = {
      {"jump = space", "unknown action 'jump' in [keys]; ignored"},
      {"scale = 2", "'scale' belongs above the [keys] line; ignored"},
      {"walk_left = ctrl", "unknown key 'ctrl' for 'walk_left' (keys are named like a, space, "
                           "kp8, lctrl); keeping left, kp4"},
      {"walk_left = a, b, c",
       "'walk_left' takes one or two keys, not 'a, b, c'; keeping left, kp4"},
      {"walk_left =", "'walk_left' takes one or two keys, not ''; keeping left, kp4"},
      {"walk_left = , ,", "'walk_left' takes one or two keys, not ', ,'; keeping left, kp4"},
      {"strike = f12", "'f12' cannot be bound: F12 takes screenshots; keeping space"},
      {"strike = F11",
       "'F11' cannot be bound: F11 switches the window to fullscreen; keeping space"},
      {"strike = f9", "'f9' cannot be bound: F9 mutes the sound; keeping space"},
      {"strike = enter", "'enter' cannot be bound: Enter chooses in the menus; keeping space"},
      {"strike = kpenter",
       "'kpenter' cannot be bound: Enter chooses in the menus; keeping space"},
      {"strike = a, c",
       "'c' cannot be bound: C opens the custom maps in the selector; keeping space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    SettingsResult r = ParseSettings("[keys]\n" + c.line + "\n", "my.ini");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "my.ini:2: " + c.message);
    // Compares the bindings of all actions with the defaults, so a bad line that changed some
    // other action would be caught too.
    EXPECT_EQ(r.settings.keys, KeyBindings{});
  }
  // An earlier good line of the action stays.
  SettingsResult r = ParseSettings("[keys]\nwalk_left = a\nwalk_left = nokey\n", "my.ini");
  // As with plain values, the fallback is what the earlier line set, not the defaults left and
  // kp4.
  EXPECT_EQ(KeysOf(r.settings, "walk_left"), "a");
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_NE(r.messages[0].find("my.ini:3: unknown key 'nokey'"), std::string::npos);
  EXPECT_NE(r.messages[0].find("; keeping a"), std::string::npos);
}

// A key asked for in the file is taken from an action that has it by default, even if that action
// is left with none: "strike = s" empties shoot. Between two lines of the file, the earlier one
// keeps the key and the later action gets what remains, as in 'a' for strike and 'x' for shoot.
// Clashes are judged on the final lines, so a trade of keys, or a line replaced further down,
// gives no message.
TEST(KeySettings, AKeyOfTwoActionsIsReportedAndGoesToOne) {
  struct Case {
    std::string lines;
    // Lists the actions whose keys matter to the case; an empty string means the action has no key
    // left.
    std::vector<std::pair<std::string, std::string>> keys;  // action, its keys afterwards
    std::vector<std::string> messages;
  } cases[] = {
      {"strike = s",
       {{"strike", "s"}, {"shoot", ""}},
       {"s.ini:2: 's' is now the key of 'strike', no longer of 'shoot', which has no key left"}},
      {"strike = kp8",
       {{"strike", "kp8"}, {"walk_up", "up"}},
       {"s.ini:2: 'kp8' is now the key of 'strike', no longer of 'walk_up'"}},
      {"strike = a\nshoot = a, x",
       {{"strike", "a"}, {"shoot", "x"}},
       {"s.ini:3: 'a' is bound to 'strike' on line 2 already; 'shoot' gets only x"}},
      {"walk_left = a, up\nwalk_up = up",
       {{"walk_left", "a up"}, {"walk_up", "kp8"}},
       {"s.ini:2: 'up' is now the key of 'walk_left', no longer of 'walk_up'",
        "s.ini:3: 'up' is bound to 'walk_left' on line 2 already; 'walk_up' keeps its default "
        "keys"}},
      // Two actions that trade their keys do not clash.
      {"walk_up = left\nwalk_left = up", {{"walk_up", "left"}, {"walk_left", "up"}}, {}},
      // A later line for the same action replaces the earlier one, clashes and all.
      {"wait = s\nwait = w", {{"wait", "w"}, {"shoot", "s"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    SettingsResult r = ParseSettings("[keys]\n" + c.lines + "\n", "s.ini");
    // Compares the whole list, so an extra message fails as well, and an empty list demands
    // silence.
    EXPECT_EQ(r.messages, c.messages);
    for (const auto& [action, keys] : c.keys) EXPECT_EQ(KeysOf(r.settings, action), keys) << action;
  }
}

TEST(Settings, Files) {
  auto dir = testing::MakeTempDataDir();
  // A file that does not exist is no error: it gives the defaults without a message.
  SettingsResult missing = LoadSettingsFile(dir / "none.ini");
  EXPECT_EQ(missing.settings, Settings{});
  EXPECT_TRUE(missing.messages.empty());

  testing::WriteFile(dir, "settings.ini", "scale = 2\nbogus = 1\n");
  SettingsResult read = LoadSettingsFile(dir / "settings.ini");
  EXPECT_EQ(read.settings.scale, 2);
  ASSERT_EQ(read.messages.size(), 1u);
  // The message carries the path as it was given to the loader, where the other tests pass a bare
  // name.
  EXPECT_EQ(read.messages[0], (dir / "settings.ini").string() +
                                  ":2: unknown setting 'bogus'; ignored");
  std::filesystem::remove_all(dir);
}

// Both ends of the volume range, 0 and 100, are accepted, and 101 and -1 just beyond them are
// refused. A refused line leaves the default, which is 100 for each volume and true for the step
// sound, so those cases expect all three defaults.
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
    // An empty message in the table means that the text must be read without complaint.
    if (c.message.empty()) {
      EXPECT_TRUE(r.messages.empty()) << r.messages.front();
    } else {
      ASSERT_EQ(r.messages.size(), 1u);
      EXPECT_EQ(r.messages[0], c.message);
    }
  }
  for (const char* name : {";sound_volume = 100", ";music_volume = 100", ";step_sound = true"}) {
    // These searches include the value, so the template must show the same defaults that the
    // refused lines fell back to.
    EXPECT_NE(SettingsTemplate().find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace runeward
