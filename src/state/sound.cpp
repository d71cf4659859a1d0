/*
 * Converts sounds to names and back through one table indexed by the enum's value.
 */
#include "state/sound.h"

#include <array>

namespace runeward::audio {

namespace {

// Keep the order of enum Sound: "door" at index 6 is kDoor. A missing last entry would still
// compile and leave an empty name.
constexpr std::array<std::string_view, kSoundCount> kNames = {
    "step",       "key",        "arrows",      "magic",       "treasure-10", "treasure-20",
    "door",       "final-door", "item",        "blow",        "blow-block",  "blow-orc",
    "blow-troll", "arrow",      "arrow-troll", "arrow-wall",  "barrier",     "spell-fail",
    "orc-dies",   "troll-dies", "caught",      "hazard",      "map-won",     "map-lost",
    "leave",      "restart",    "menu-move",   "menu-choose", "letter",      "high-score",
};

}  // namespace

std::string_view SoundName(Sound sound) { return kNames[static_cast<size_t>(sound)]; }

// The match is exact, including case; an unknown name gives nullopt.
std::optional<Sound> SoundNamed(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<Sound>(i);
  }
  return std::nullopt;
}

}  // namespace runeward::audio
