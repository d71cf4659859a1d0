#pragma once
// The keys of play the player may choose (the [keys] section of the settings file). Each
// action is bound to one or two keys; the window turns a bound key into the key the game
// knows for the action, so the game itself, and the input scripts, see today's keys only.
//
// Keys are named by their place on a US keyboard ("a", "space", "kp8", "lctrl", ...) and
// stand for SDL's scancodes, which are the USB keyboard usages.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runeward {

// The actions of play that can be bound to keys of the player's choice.
struct PlayAction {
  const char* name;                  // as written in the settings file
  const char* description;           // for the settings template
  std::array<const char*, 2> keys;   // the default keys; the first is the one the game knows
};

// One line for each action; the index of an action in this table is its number.
inline constexpr PlayAction kPlayActions[] = {
    {"walk_up", "walk up (and aim up)", {"up", "kp8"}},
    {"walk_down", "walk down (and aim down)", {"down", "kp2"}},
    {"walk_left", "walk left (and aim left)", {"left", "kp4"}},
    {"walk_right", "walk right (and aim right)", {"right", "kp6"}},
    {"strike", "strike, with a direction", {"space", nullptr}},
    {"shoot", "shoot an arrow, with a direction", {"s", nullptr}},
    {"magic", "raise a magic barrier, with a direction", {"m", nullptr}},
    {"wait", "wait a turn", {"period", nullptr}},
    {"fast_on", "fast animation on", {"kpplus", nullptr}},
    {"fast_off", "fast animation off", {"kpminus", nullptr}},
    {"leave", "leave the map (in the selector: quit)", {"escape", nullptr}},
    {"restart", "start the map again (asks first)", {"backspace", nullptr}},
};
inline constexpr int kPlayActionCount = static_cast<int>(std::size(kPlayActions));
inline constexpr int kMaxKeysPerAction = 2;

// The USB usage of a key name (case does not matter); nothing for an unknown name.
std::optional<int> KeyOfName(std::string_view name);
// The name of a key, "" for a key without one.
std::string NameOfKey(int usage);
// Why a key cannot be bound to an action of play, or nothing when it can: the keys the
// window keeps for itself and those the menus need besides the keys of play.
std::optional<std::string> KeyReservedFor(int usage);

class KeyBindings {
 public:
  // Every action on its default keys.
  KeyBindings();

  const std::vector<int>& KeysOf(int action) const { return keys_[action]; }
  void Bind(int action, std::vector<int> usages) { keys_[action] = std::move(usages); }

  // The action a key is bound to, or -1.
  int ActionOfKey(int usage) const;
  // The key the game is to see for this one: for a key bound to an action, the key
  // itself when it is one of the action's default keys, else the first of them; nothing
  // for a default key of an action that is bound to none now; the key itself otherwise.
  std::optional<int> GameKeyOf(int usage) const;

  bool operator==(const KeyBindings&) const = default;

 private:
  std::array<std::vector<int>, kPlayActionCount> keys_;
};

// The window's key presses, as the set-1 bytes the game's keyboard hook reads, with the
// player's bindings applied. A key of the game held by a bound key and another key of
// the same action is let go only when both are up.
class PlayKeys {
 public:
  explicit PlayKeys(KeyBindings bindings = {});

  // The bytes for a key going down (again, while held: the keyboard's repeat) or up.
  // bound: the bindings apply (they do not where the keys are not those of play, as in
  // the map editor). A key comes up as the key it went down as, bound or not.
  std::vector<uint8_t> Key(int usage, bool down, bool bound = true);

 private:
  KeyBindings bindings_;
  std::map<int, std::optional<int>> downAs_;  // keys held: the key the game saw, if any
  // For each entry of the game's key table (a set-1 code), the keys held down that stand
  // for it, each marked true when it stands for another key than itself.
  std::array<std::map<int, bool>, 128> holders_;
};

}  // namespace runeward
