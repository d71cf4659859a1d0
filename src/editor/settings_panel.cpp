#include "editor/settings_panel.h"

#include <algorithm>
#include <array>

#include "platform/program_exit.h"
#include "platform/text.h"

namespace runeward::editor {

namespace {

constexpr std::array<const char*, 7> kObjectiveWords = {
    "killer", "leave_east", "leave_west", "leave_north", "leave_south", "final_door", "item"};
constexpr int kMaxLightenUp = 8;

const char* Looks(int ghost) {
  return ghost == 0 ? "seen" : ghost == 1 ? "see-through" : "unseen";
}

int16_t Stepped(int value, int step, int low, int high) {
  return static_cast<int16_t>(std::clamp(value + step, low, high));
}

}  // namespace

std::vector<std::string> SettingsLines(const Game& g) {
  const auto line = [](const char* name, const std::string& value) {
    return PaddedRight(name, 15) + value;
  };
  return {
      line("Objective", g.objective),
      line("Time", g.night ? "night" : "day"),
      line("Rain", g.rainy ? "yes" : "no"),
      line("Clouds", g.cloudy ? "yes" : "no"),
      line("Orcs", Looks(g.orcGhost)),
      line("Trolls", Looks(g.trollGhost)),
      line("Orcs lighter", std::to_string(g.orcLightenUp)),
      line("Trolls lighter", std::to_string(g.trollLightenUp)),
      "Enter: add to campaign",
  };
}

void ChangeSetting(Game& g, int row, int step) {
  switch (row) {
    case 0: {
      const auto* at = std::find(kObjectiveWords.begin(), kObjectiveWords.end(), g.objective);
      const int index = at == kObjectiveWords.end() ? 0 : static_cast<int>(at - kObjectiveWords.begin());
      const int n = static_cast<int>(kObjectiveWords.size());
      g.objective = kObjectiveWords[(index + step + n) % n];
      break;
    }
    case 1: g.night = Stepped(g.night, step, 0, 1); break;
    case 2: g.rainy = Stepped(g.rainy, step, 0, 1); break;
    case 3: g.cloudy = Stepped(g.cloudy, step, 0, 1); break;
    case 4: g.orcGhost = Stepped(g.orcGhost, step, 0, 2); break;
    case 5: g.trollGhost = Stepped(g.trollGhost, step, 0, 2); break;
    case 6: g.orcLightenUp = Stepped(g.orcLightenUp, step, 0, kMaxLightenUp); break;
    case 7: g.trollLightenUp = Stepped(g.trollLightenUp, step, 0, kMaxLightenUp); break;
    default: break;
  }
}

void AddMapToCampaign(Game& g, Session& s) {
  if (s.place.directory.empty() || s.place.directory.find('\\') != std::string::npos ||
      Lower(s.place.directory) == "custom") {
    s.message = "Only a map in a campaign's folder";
    return;
  }
  if (s.place.name.size() > 8) {
    s.message = "A map's name has 8 letters at most";
    return;
  }
  try {
    const int n = AddToCampaignScript(g.files, s.place, g);
    s.message = n > 0 ? "Added to local.dat as map " + std::to_string(n)
                      : "Already map " + std::to_string(-n) + " of local.dat";
  } catch (const FileError& e) {
    s.message = "Not added: " + e.name();
  }
}

}  // namespace runeward::editor
