#include "program/key_help.h"

#include <cctype>
#include <utility>

#include "platform/text.h"

namespace runeward {

namespace {

// The actions as the keys screen names them, in the order of kPlayActions; "(aim)"
// marks those held together with a direction.
constexpr const char* kLabels[] = {
    "Walk up",     "Walk down",   "Walk left", "Walk right", "Strike (aim)", "Shoot (aim)",
    "Barrier (aim)", "Wait a turn", "Fast on", "Fast off",   "Leave map",    "Restart map",
};
static_assert(std::size(kLabels) == kPlayActionCount);

constexpr size_t kLabelWidth = 14;

// A key's name as the font can write it: "Kp8", "Space".
std::string ShownName(int usage) {
  std::string name = NameOfKey(usage);
  if (name.empty()) return "key " + std::to_string(usage);
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

std::vector<std::string> KeyHelpLines(const KeyHelpSources& sources) {
  std::vector<std::string> lines = {"[C]Keys of play"};
  for (int action = 0; action < kPlayActionCount; ++action) {
    // Built by appending: g++'s -O3 mistakes a sum of strings here for an overflow.
    std::string keys;
    for (int usage : sources.keys.KeysOf(action)) {
      if (!keys.empty()) keys.append(", ");
      keys.append(ShownName(usage));
    }
    std::string line = PaddedRight(kLabels[action], kLabelWidth);
    line.append(keys.empty() ? "-" : keys);
    lines.push_back(std::move(line));
  }
  if (sources.controller) {
    lines.push_back("Pad: stick, d-pad walk  A strike");
    lines.push_back("B shoot  X barrier  Y wait Back leave");
    lines.push_back("Start: Enter  shoulders: fast off, on");
  }
  if (sources.window) lines.push_back("F9 sound  F11 fullscreen  F12 picture");
  lines.push_back("[C]Any key: back");
  return lines;
}

}  // namespace runeward
