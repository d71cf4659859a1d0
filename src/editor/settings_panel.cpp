#include "editor/settings_panel.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "editor/editor_input.h"
#include "flow/tileset.h"
#include "platform/program_exit.h"
#include "platform/text.h"

namespace runeward::editor {

namespace {

constexpr std::array<const char*, 7> kObjectiveWords = {
    "killer", "leave_east", "leave_west", "leave_north", "leave_south", "final_door", "item"};
constexpr int kMaxLightenUp = 8;

// The action row keeps its place below the first eight, as it had before the rows of
// the names came.
enum Row {
  kObjective, kTime, kRain, kClouds, kOrcs, kTrolls, kOrcsLighter, kTrollsLighter, kAction,
  kTileset, kWon, kLost, kMapPicture, kMusic
};

const char* Looks(int ghost) {
  return ghost == 0 ? "seen" : ghost == 1 ? "see-through" : "unseen";
}

int16_t Stepped(int value, int step, int low, int high) {
  return static_cast<int16_t>(std::clamp(value + step, low, high));
}

std::string Shown(const std::string& name) {
  const std::string value = WithoutTrailingBlanks(name);
  return value.empty() ? "none" : value;
}

// The files of a folder of the data with the extension, by base name, sorted.
std::vector<std::string> FilesOf(const Game& g, const std::string& directory, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g.files.HostPath(directory), ec)) {
    const std::filesystem::path& p = entry.path();
    if (Lower(p.extension().string()) == extension && p.stem().string().size() <= 8) names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The next name of the list (with `none` first when it is allowed).
void StepName(std::string& value, std::vector<std::string> names, int step, bool none) {
  if (none) names.insert(names.begin(), "");
  if (names.empty()) return;
  const int n = static_cast<int>(names.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (Lower(names[i]) == Lower(WithoutTrailingBlanks(value))) at = i;
  }
  value = names[((at < 0 ? (step > 0 ? -1 : 0) : at) + step + n) % n];
}

std::vector<std::string> Pictures(const Game& g, const Session& s) {
  std::vector<std::string> names;
  for (const std::string& name : FilesOf(g, s.place.directory, ".bsp")) {
    const std::string lower = Lower(name);
    if (lower != "gui" && lower != "highscr" && lower != "tempscrn") names.push_back(name);
  }
  return names;
}

void StepTileset(Game& g, Session& s, int step) {
  const int n = static_cast<int>(s.tilesets.size());
  for (int i = 1; i < n; ++i) {
    const size_t next = static_cast<size_t>(((static_cast<int>(s.tileset) + step * i) % n + n) % n);
    if (g.files.FileExists(CampaignPath(g, s.tilesets[next], ".bsp")) == 0) continue;
    s.tileset = next;
    g.tilesetName = s.tilesets[next];
    LoadTileSheet(g);
    return;
  }
}

void AddMapToCampaign(Game& g, Session& s) {
  if (!s.campaign) {
    s.message = "Only a map in a campaign's folder";
    return;
  }
  if (s.section >= 0) {
    s.message = "Already map " + std::to_string(s.section + 1) + " of local.dat";
    return;
  }
  if (std::string problem = NameProblem(s.place.name); !problem.empty()) {
    s.message = problem;
    return;
  }
  Section section;
  CopySection(g, section);
  section.mapFileName = s.place.name;
  s.campaign->maps.push_back(section);
  s.section = static_cast<int>(s.campaign->maps.size()) - 1;
  // The map is saved with its section, so that the section never names a missing file.
  if (SaveMap(g, s)) s.message = "Added to local.dat as map " + std::to_string(s.section + 1);
}

}  // namespace

std::vector<std::string> SettingsLines(const Game& g, const Session& s) {
  const auto line = [](const char* name, const std::string& value) {
    return PaddedRight(name, 15) + value;
  };
  std::string action;
  if (s.custom()) {
    action = std::string("Enter: ") + (s.listed ? "take off the list" : "list in custom.txt");
  } else if (s.section >= 0) {
    action = "Map " + std::to_string(s.section + 1) + " of the campaign";
  } else {
    action = "Enter: add to campaign";
  }
  return {
      line("Objective", g.objective),
      line("Time", g.night ? "night" : "day"),
      line("Rain", g.rainy ? "yes" : "no"),
      line("Clouds", g.cloudy ? "yes" : "no"),
      line("Orcs", Looks(g.orcGhost)),
      line("Trolls", Looks(g.trollGhost)),
      line("Orcs lighter", std::to_string(g.orcLightenUp)),
      line("Trolls lighter", std::to_string(g.trollLightenUp)),
      action,
      line("Tileset", Shown(g.tilesetName)),
      line("Won picture", Shown(g.screenWon)),
      line("Lost picture", Shown(g.screenLost)),
      line("Map picture", Shown(g.mapPicture)),
      line("Music", Shown(g.music)),
  };
}

int SettingsRows(const Game& g, const Session& s) { return static_cast<int>(SettingsLines(g, s).size()); }

void ChangeSetting(Game& g, Session& s, int row, int step) {
  switch (row) {
    case kObjective: {
      const auto* at = std::find(kObjectiveWords.begin(), kObjectiveWords.end(), g.objective);
      const int index = at == kObjectiveWords.end() ? 0 : static_cast<int>(at - kObjectiveWords.begin());
      const int n = static_cast<int>(kObjectiveWords.size());
      g.objective = kObjectiveWords[(index + step + n) % n];
      break;
    }
    case kTileset: StepTileset(g, s, step); break;
    case kWon: StepName(g.screenWon, Pictures(g, s), step, false); break;
    case kLost: StepName(g.screenLost, Pictures(g, s), step, false); break;
    case kTime: g.night = Stepped(g.night, step, 0, 1); break;
    case kRain: g.rainy = Stepped(g.rainy, step, 0, 1); break;
    case kClouds: g.cloudy = Stepped(g.cloudy, step, 0, 1); break;
    case kOrcs: g.orcGhost = Stepped(g.orcGhost, step, 0, 2); break;
    case kTrolls: g.trollGhost = Stepped(g.trollGhost, step, 0, 2); break;
    case kOrcsLighter: g.orcLightenUp = Stepped(g.orcLightenUp, step, 0, kMaxLightenUp); break;
    case kTrollsLighter: g.trollLightenUp = Stepped(g.trollLightenUp, step, 0, kMaxLightenUp); break;
    case kMapPicture: StepName(g.mapPicture, FilesOf(g, s.place.directory, ".bmp"), step, true); break;
    case kMusic: StepName(g.music, FilesOf(g, "music", ".txt"), step, true); break;
    default: break;
  }
}

void EnterOnSetting(Game& g, Session& s, int row) {
  if (row != kAction) return;
  if (s.custom()) {
    s.listed = !s.listed;
    s.message = s.listed ? "Listed in custom.txt once saved" : "Off the list once saved";
  } else {
    AddMapToCampaign(g, s);
  }
}

}  // namespace runeward::editor
