#include "program/key_bindings.h"

#include <algorithm>
#include <map>

#include "program/pc_keymap.h"
#include "platform/text.h"

namespace runeward {

namespace {

struct KeyName {
  const char* name;
  int usage;
};

// The names of the keys by their USB usage. A key's first name is the one the game
// writes; the names after it are also understood.
constexpr KeyName kKeyNames[] = {
    {"a", 4}, {"b", 5}, {"c", 6}, {"d", 7}, {"e", 8}, {"f", 9}, {"g", 10}, {"h", 11},
    {"i", 12}, {"j", 13}, {"k", 14}, {"l", 15}, {"m", 16}, {"n", 17}, {"o", 18}, {"p", 19},
    {"q", 20}, {"r", 21}, {"s", 22}, {"t", 23}, {"u", 24}, {"v", 25}, {"w", 26}, {"x", 27},
    {"y", 28}, {"z", 29},
    {"1", 30}, {"2", 31}, {"3", 32}, {"4", 33}, {"5", 34}, {"6", 35}, {"7", 36}, {"8", 37},
    {"9", 38}, {"0", 39},
    {"enter", 40}, {"return", 40}, {"escape", 41}, {"esc", 41}, {"backspace", 42},
    {"tab", 43}, {"space", 44}, {"minus", 45}, {"equals", 46}, {"leftbracket", 47},
    {"rightbracket", 48}, {"backslash", 49}, {"semicolon", 51}, {"apostrophe", 52},
    {"grave", 53}, {"comma", 54}, {"period", 55}, {"slash", 56}, {"capslock", 57},
    {"f1", 58}, {"f2", 59}, {"f3", 60}, {"f4", 61}, {"f5", 62}, {"f6", 63}, {"f7", 64},
    {"f8", 65}, {"f9", 66}, {"f10", 67}, {"f11", 68}, {"f12", 69},
    {"printscreen", 70}, {"scrolllock", 71}, {"pause", 72}, {"insert", 73}, {"home", 74},
    {"pageup", 75}, {"delete", 76}, {"end", 77}, {"pagedown", 78},
    {"right", 79}, {"left", 80}, {"down", 81}, {"up", 82}, {"numlock", 83},
    {"kpdivide", 84}, {"kpmultiply", 85}, {"kpminus", 86}, {"kpplus", 87}, {"kpenter", 88},
    {"kp1", 89}, {"kp2", 90}, {"kp3", 91}, {"kp4", 92}, {"kp5", 93}, {"kp6", 94},
    {"kp7", 95}, {"kp8", 96}, {"kp9", 97}, {"kp0", 98}, {"kpperiod", 99}, {"menu", 101},
    {"lctrl", 224}, {"lshift", 225}, {"lalt", 226}, {"lgui", 227},
    {"rctrl", 228}, {"rshift", 229}, {"ralt", 230}, {"rgui", 231},
};

// The USB usage of a key name from the game's own tables, which are known to be right.
int DefaultKey(const char* name) { return name ? KeyOfName(name).value_or(0) : 0; }

bool IsDefaultKey(int usage) {
  for (const PlayAction& action : kPlayActions) {
    for (const char* name : action.keys) {
      if (name && DefaultKey(name) == usage) return true;
    }
  }
  return false;
}

}  // namespace

std::optional<int> KeyOfName(std::string_view name) {
  const std::string lower = Lower(name);
  for (const KeyName& key : kKeyNames) {
    if (lower == key.name) return key.usage;
  }
  return std::nullopt;
}

std::string NameOfKey(int usage) {
  for (const KeyName& key : kKeyNames) {
    if (key.usage == usage) return key.name;
  }
  return "";
}

std::optional<std::string> KeyReservedFor(int usage) {
  switch (usage) {
    case 58: return "F1 shows the keys";
    case 66: return "F9 mutes the sound";
    case 68: return "F11 switches the window to fullscreen";
    case 69: return "F12 takes screenshots";
    case 40:
    case 88: return "Enter chooses in the menus";
    case 6: return "C opens the custom maps in the selector";
    default: return std::nullopt;
  }
}

KeyBindings::KeyBindings() {
  for (int action = 0; action < kPlayActionCount; ++action) {
    for (const char* name : kPlayActions[action].keys) {
      if (name) keys_[action].push_back(DefaultKey(name));
    }
  }
}

int KeyBindings::ActionOfKey(int usage) const {
  for (int action = 0; action < kPlayActionCount; ++action) {
    const std::vector<int>& keys = keys_[action];
    if (std::find(keys.begin(), keys.end(), usage) != keys.end()) return action;
  }
  return -1;
}

std::optional<int> KeyBindings::GameKeyOf(int usage) const {
  const int action = ActionOfKey(usage);
  if (action < 0) {
    if (IsDefaultKey(usage)) return std::nullopt;
    return usage;
  }
  // An action's own default keys stay what they are (keypad 8 is not the Up key to the
  // keyboard, though the game takes both for walking up), so that the default bindings
  // change nothing at all.
  for (const char* name : kPlayActions[action].keys) {
    if (name && DefaultKey(name) == usage) return usage;
  }
  return DefaultKey(kPlayActions[action].keys[0]);
}

PlayKeys::PlayKeys(KeyBindings bindings) : bindings_(std::move(bindings)) {}

std::vector<uint8_t> PlayKeys::Key(int usage, bool down, bool bound) {
  std::optional<int> gameKey = bound ? bindings_.GameKeyOf(usage) : usage;
  if (auto held = downAs_.find(usage); held != downAs_.end()) {
    gameKey = held->second;
    if (!down) downAs_.erase(held);
  } else if (down) {
    downAs_.emplace(usage, gameKey);
  }
  if (!gameKey) return {};
  const std::optional<Set1Key> pc = Set1KeyOfUsbUsage(*gameKey);
  if (!pc) return {};
  std::map<int, bool>& holders = holders_[pc->code & 0x7F];
  const bool translated = *gameKey != usage;
  if (down) {
    holders[usage] = translated;
  } else {
    holders.erase(usage);
    // Still held by another key bound to the same action: the game keeps it down. Keys
    // that stand for themselves come up as on the keyboard, each with its break code.
    for (const auto& [other, otherTranslated] : holders) {
      if (translated || otherTranslated) return {};
    }
  }
  std::vector<uint8_t> bytes;
  if (pc->extended) bytes.push_back(0xE0);
  bytes.push_back(down ? pc->code : static_cast<uint8_t>(pc->code | 0x80));
  return bytes;
}

}  // namespace runeward
