#include "program/key_bindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "program/pc_keymap.h"

namespace runeward {
namespace {

using Bytes = std::vector<uint8_t>;

int Key(const char* name) {
  std::optional<int> key = KeyOfName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return key.value_or(0);
}

int Action(const std::string& name) {
  for (int action = 0; action < kPlayActionCount; ++action) {
    if (name == kPlayActions[action].name) return action;
  }
  ADD_FAILURE() << "no action " << name;
  return 0;
}

// What a PC keyboard sends for a key, as the game knew it before keys could be bound.
Bytes KeyboardBytes(int usage, bool down) {
  std::optional<Set1Key> pc = Set1KeyOfUsbUsage(usage);
  if (!pc) return {};
  Bytes bytes;
  if (pc->extended) bytes.push_back(0xE0);
  bytes.push_back(down ? pc->code : static_cast<uint8_t>(pc->code | 0x80));
  return bytes;
}

TEST(KeyNames, NamesAndTheirKeys) {
  struct Case {
    const char* name;
    int usage;
  } cases[] = {
      {"a", 4},       {"Z", 29},      {"0", 39},      {"space", 44}, {"SPACE", 44},
      {"escape", 41}, {"esc", 41},    {"enter", 40},  {"return", 40}, {"period", 55},
      {"up", 82},     {"left", 80},   {"kp8", 96},    {"kp0", 98},   {"kpplus", 87},
      {"kpminus", 86}, {"lctrl", 224}, {"rshift", 229}, {"ralt", 230}, {"f10", 67},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfName(c.name), c.usage) << c.name;
  }
  for (const char* unknown : {"", "kp", "ctrl", "f13", "a b", "spacebar", "."}) {
    EXPECT_FALSE(KeyOfName(unknown).has_value()) << unknown;
  }
  // The name the game writes for a key is read back as that key.
  for (int usage = 0; usage < 256; ++usage) {
    std::string name = NameOfKey(usage);
    if (!name.empty()) {
      EXPECT_EQ(KeyOfName(name), usage) << name;
    }
  }
  EXPECT_EQ(NameOfKey(41), "escape");
  EXPECT_EQ(NameOfKey(3), "");
}

TEST(PlayActionTable, EveryDefaultKeyIsKnownAndBelongsToOneAction) {
  std::set<int> seen;
  for (const PlayAction& action : kPlayActions) {
    SCOPED_TRACE(action.name);
    ASSERT_NE(action.keys[0], nullptr);
    for (const char* name : action.keys) {
      if (!name) continue;
      std::optional<int> key = KeyOfName(name);
      ASSERT_TRUE(key.has_value()) << name;
      EXPECT_TRUE(Set1KeyOfUsbUsage(*key).has_value()) << name;
      EXPECT_FALSE(KeyReservedFor(*key).has_value()) << name;
      EXPECT_TRUE(seen.insert(*key).second) << name << " is the default of two actions";
    }
  }
}

TEST(PlayKeys, TheDefaultBindingsSendWhatTheKeyboardSends) {
  PlayKeys keys;
  for (int usage = 0; usage < 256; ++usage) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(keys.Key(usage, true), KeyboardBytes(usage, true));
    EXPECT_EQ(keys.Key(usage, false), KeyboardBytes(usage, false));
  }
}

TEST(PlayKeys, ABoundKeyStandsForItsActionsKey) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::vector<const char*>>> bindings;
    const char* key;
    Bytes down;  // what the game sees; the break code is the same with bit 7 set
  } cases[] = {
      {"a walks left", {{"walk_left", {"a"}}}, "a", {0xE0, 0x4B}},
      {"left walks no more", {{"walk_left", {"a"}}}, "left", {}},
      {"nor does keypad 4", {{"walk_left", {"a"}}}, "kp4", {}},
      {"keypad 4 alone stays itself", {{"walk_left", {"kp4"}}}, "kp4", {0x4B}},
      {"other actions keep their keys", {{"walk_left", {"a"}}}, "s", {0x1F}},
      {"w walks up", {{"walk_up", {"w", "kp8"}}}, "w", {0xE0, 0x48}},
      {"lctrl strikes", {{"strike", {"lctrl"}}}, "lctrl", {0x39}},
      {"space no longer strikes", {{"strike", {"lctrl"}}}, "space", {}},
      {"f leaves the map", {{"leave", {"f"}}}, "f", {0x01}},
      {"q shoots", {{"shoot", {"q"}}}, "q", {0x1F}},
      {"swapped: left walks up", {{"walk_up", {"left"}}, {"walk_left", {"up"}}}, "left",
       {0xE0, 0x48}},
      {"swapped: up walks left", {{"walk_up", {"left"}}, {"walk_left", {"up"}}}, "up",
       {0xE0, 0x4B}},
      {"a key of no action", {{"walk_left", {"a"}}}, "b", {0x30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyBindings bindings;
    for (const auto& [action, names] : c.bindings) {
      std::vector<int> usages;
      for (const char* name : names) usages.push_back(Key(name));
      bindings.Bind(Action(action), usages);
    }
    PlayKeys keys(bindings);
    EXPECT_EQ(keys.Key(Key(c.key), true), c.down);
    Bytes up = c.down;
    if (!up.empty()) up.back() |= 0x80;
    EXPECT_EQ(keys.Key(Key(c.key), false), up);
  }
}

TEST(PlayKeys, WhereTheBindingsDoNotApplyKeysAreThemselvesAndComeUpAsTheyWentDown) {
  KeyBindings bindings;
  bindings.Bind(Action("walk_left"), {Key("a")});
  PlayKeys keys(bindings);
  EXPECT_EQ(keys.Key(Key("a"), true, false), Bytes{0x1E});
  EXPECT_EQ(keys.Key(Key("a"), false, false), Bytes{0x9E});
  EXPECT_EQ(keys.Key(Key("left"), true, false), (Bytes{0xE0, 0x4B}));
  EXPECT_EQ(keys.Key(Key("left"), false, false), (Bytes{0xE0, 0xCB}));
  // Down in play, up in the editor (or the other way round): the game's key is let go.
  EXPECT_EQ(keys.Key(Key("a"), true, true), (Bytes{0xE0, 0x4B}));
  EXPECT_EQ(keys.Key(Key("a"), true, false), (Bytes{0xE0, 0x4B}));  // a repeat
  EXPECT_EQ(keys.Key(Key("a"), false, false), (Bytes{0xE0, 0xCB}));
  EXPECT_EQ(keys.Key(Key("a"), true, false), Bytes{0x1E});
  EXPECT_EQ(keys.Key(Key("a"), false, true), Bytes{0x9E});
  // A key that did nothing going down does nothing coming up.
  EXPECT_EQ(keys.Key(Key("left"), true, true), Bytes{});
  EXPECT_EQ(keys.Key(Key("left"), false, false), Bytes{});
}

TEST(PlayKeys, TwoKeysOfOneActionHoldItUntilBothAreUp) {
  KeyBindings bindings;
  bindings.Bind(Action("walk_left"), {Key("a"), Key("left")});
  PlayKeys keys(bindings);
  const Bytes make{0xE0, 0x4B}, breaks{0xE0, 0xCB};
  EXPECT_EQ(keys.Key(Key("a"), true), make);
  EXPECT_EQ(keys.Key(Key("left"), true), make);
  EXPECT_EQ(keys.Key(Key("a"), true), make);  // the keyboard's repeat
  EXPECT_EQ(keys.Key(Key("a"), false), Bytes{});
  EXPECT_EQ(keys.Key(Key("left"), false), breaks);
  // A key coming up that was never seen going down still lets go of it.
  EXPECT_EQ(keys.Key(Key("a"), false), breaks);

  // A bound key and a default key of the same action: the game's Left and keypad 4
  // are one entry of its key table.
  KeyBindings keypad;
  keypad.Bind(Action("walk_left"), {Key("a"), Key("kp4")});
  PlayKeys mixed(keypad);
  EXPECT_EQ(mixed.Key(Key("a"), true), make);
  EXPECT_EQ(mixed.Key(Key("kp4"), true), Bytes{0x4B});
  EXPECT_EQ(mixed.Key(Key("a"), false), Bytes{});
  EXPECT_EQ(mixed.Key(Key("kp4"), false), Bytes{0xCB});
  EXPECT_EQ(mixed.Key(Key("kp4"), true), Bytes{0x4B});
  EXPECT_EQ(mixed.Key(Key("a"), true), make);
  EXPECT_EQ(mixed.Key(Key("kp4"), false), Bytes{});
  EXPECT_EQ(mixed.Key(Key("a"), false), breaks);

  // Keys left as they were come up as on the keyboard, even both held at once.
  PlayKeys defaults;
  EXPECT_EQ(defaults.Key(Key("kp4"), true), Bytes{0x4B});
  EXPECT_EQ(defaults.Key(Key("left"), true), make);
  EXPECT_EQ(defaults.Key(Key("left"), false), breaks);
  EXPECT_EQ(defaults.Key(Key("kp4"), false), Bytes{0xCB});
}

}  // namespace
}  // namespace runeward
