/*
 * Runs the settings panel from one table, kRows, in which a row pairs a setting's name with a
 * function that shows its value and one that steps it. SettingsLines, ChangeSetting and
 * EnterOnSetting all go by that table, so a line's place in the list is the row number the other
 * two take. Steps write straight into the game's state, where the drawing and a later save find
 * them. The one row without a name is the action row, which answers to Enter instead of steps.
 */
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

// Left and Right go through the objectives in this order, wrapping at both ends.
constexpr std::array<const char*, 7> kObjectiveWords = {
    "killer", "leave_east", "leave_west", "leave_north", "leave_south", "final_door", "item"};
constexpr int kMaxLightenUp = 8;

const char* Looks(int ghost) {
  return ghost == 0 ? "seen" : ghost == 1 ? "see-through" : "unseen";
}

// Stops at the ends instead of wrapping: 8 stepped up with a high of 8 stays 8, and a yes/no
// setting at 1 stays 1 on another Right.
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
  // With the error code passed, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g.files.HostPath(directory), ec)) {
    const std::filesystem::path& p = entry.path();
    // The file's extension is lowered before the comparison, so callers must pass theirs in lower
    // case with its dot. Base names longer than 8 characters are left out; the others keep their
    // case.
    if (Lower(p.extension().string()) == extension && p.stem().string().size() <= 8) names.push_back(p.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The next name of the list (with `none` first when it is allowed).
void StepName(std::string& value, std::vector<std::string> names, int step, bool none) {
  // The empty name stands for no file, which the panel shows as "none".
  if (none) names.insert(names.begin(), "");
  // With nothing to choose from the value stays as it is, and the remainder below never divides by
  // zero.
  if (names.empty()) return;
  const int n = static_cast<int>(names.size());
  int at = -1;
  for (int i = 0; i < n; ++i) {
    if (Lower(names[i]) == Lower(WithoutTrailingBlanks(value))) at = i;
  }
  // A value that is not in the list enters it at the near end: with three names, Right gives (-1 +
  // 1 + 3) % 3 = 0, the first, and Left gives (0 - 1 + 3) % 3 = 2, the last. Adding n keeps the
  // sum from going negative on a step of -1.
  value = names[((at < 0 ? (step > 0 ? -1 : 0) : at) + step + n) % n];
}

std::vector<std::string> Pictures(const Game& g, const Session& s) {
  std::vector<std::string> names;
  for (const std::string& name : FilesOf(g, s.place.directory, ".bsp")) {
    const std::string lower = Lower(name);
    // These three are not offered as pictures of a won or lost map, however their names are cased.
    if (lower != "gui" && lower != "highscr" && lower != "tempscrn") names.push_back(name);
  }
  return names;
}

void StepTileset(Game& g, Session& s, int step) {
  const int n = static_cast<int>(s.tilesets.size());
  // Tries the other tilesets in the direction of the step and takes the first whose .bsp exists.
  // The loop ends before it comes back to the current one, so if no other has its file nothing
  // changes.
  for (int i = 1; i < n; ++i) {
    // The second % n is needed because C++ remainders keep the sign: from tileset 0 of 4, a step
    // of -1 gives -1, then 3.
    const size_t next = static_cast<size_t>(((static_cast<int>(s.tileset) + step * i) % n + n) % n);
    if (g.files.FileExists(CampaignPath(g, s.tilesets[next], ".bsp")) == 0) continue;
    s.tileset = next;
    // The name must be set before LoadTileSheet, which is given nothing but the game to tell it
    // which sheet to load.
    g.tilesetName = s.tilesets[next];
    LoadTileSheet(g);
    return;
  }
}

// Refuses, with a message, a map outside a campaign, one that already has a section, and one whose
// name NameProblem objects to. Past those checks the section is built from the game's current
// settings.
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
  // Counted from 0, while messages count from 1: a fourth section gives 3 here and "map 4" on the
  // screen. A value below 0 means the map has no section.
  s.section = static_cast<int>(s.campaign->maps.size()) - 1;
  // The map is saved with its section, so that the section never names a missing file.
  if (SaveMap(g, s)) s.message = "Added to local.dat as map " + std::to_string(s.section + 1);
}

void StepObjective(Game& g, Session&, int step) {
  const auto* at = std::find(kObjectiveWords.begin(), kObjectiveWords.end(), g.objective);
  // An objective that is not in the list counts as the first, so Right gives "leave_east" and Left
  // gives "item".
  const int index = at == kObjectiveWords.end() ? 0 : static_cast<int>(at - kObjectiveWords.begin());
  const int n = static_cast<int>(kObjectiveWords.size());
  g.objective = kObjectiveWords[(index + step + n) % n];
}

// A number of the map's settings, stepped within 0..high.
template <int16_t GameState::*field, int high>
void StepNumber(Game& g, Session&, int step) {
  g.*field = Stepped(g.*field, step, 0, high);
}
template <int16_t GameState::*field>
std::string Number(const Game& g) {
  return std::to_string(g.*field);
}
template <int16_t GameState::*field>
std::string YesNo(const Game& g) {
  return g.*field ? "yes" : "no";
}
template <int16_t GameState::*field>
std::string LooksOf(const Game& g) {
  return Looks(g.*field);
}

// A file name of the map's settings, stepped through the names the files give.
using Names = std::vector<std::string> (*)(const Game& g, const Session& s);
// The field, the list of names and whether "none" is allowed are template arguments, so that each
// use is a plain function that fits the step pointer of a SettingRow.
template <std::string GameState::*field, Names names, bool none>
void StepFile(Game& g, Session& s, int step) {
  StepName(g.*field, names(g, s), step, none);
}
template <std::string GameState::*field>
std::string FileShown(const Game& g) {
  return Shown(g.*field);
}
std::vector<std::string> MapPictures(const Game& g, const Session& s) {
  return FilesOf(g, s.place.directory, ".bmp");
}
// Tunes come from the shared music folder, unlike the pictures, which come from the map's own.
std::vector<std::string> Tunes(const Game& g, const Session&) { return FilesOf(g, "music", ".txt"); }

// One row of the panel: the setting's name, its value as shown, and Left or Right on it.
struct SettingRow {
  const char* name;  // none: the action row
  std::string (*shown)(const Game& g);
  // Null on the action row, so callers must test it before the call.
  void (*step)(Game& g, Session& s, int step);
};

// The action row keeps its place below the first eight, as it had before the rows of
// the names came.
constexpr SettingRow kRows[] = {
    {"Objective", [](const Game& g) { return g.objective; }, StepObjective},
    {"Time", [](const Game& g) { return std::string(g.night ? "night" : "day"); },
     StepNumber<&GameState::night, 1>},
    {"Rain", YesNo<&GameState::rainy>, StepNumber<&GameState::rainy, 1>},
    {"Clouds", YesNo<&GameState::cloudy>, StepNumber<&GameState::cloudy, 1>},
    {"Orcs", LooksOf<&GameState::orcGhost>, StepNumber<&GameState::orcGhost, 2>},
    {"Trolls", LooksOf<&GameState::trollGhost>, StepNumber<&GameState::trollGhost, 2>},
    {"Orcs lighter", Number<&GameState::orcLightenUp>, StepNumber<&GameState::orcLightenUp, kMaxLightenUp>},
    {"Trolls lighter", Number<&GameState::trollLightenUp>,
     StepNumber<&GameState::trollLightenUp, kMaxLightenUp>},
    {nullptr, nullptr, nullptr},
    {"Tileset", FileShown<&GameState::tilesetName>, StepTileset},
    {"Won picture", FileShown<&GameState::screenWon>, StepFile<&GameState::screenWon, Pictures, false>},
    {"Lost picture", FileShown<&GameState::screenLost>, StepFile<&GameState::screenLost, Pictures, false>},
    {"Map picture", FileShown<&GameState::mapPicture>, StepFile<&GameState::mapPicture, MapPictures, true>},
    {"Music", FileShown<&GameState::music>, StepFile<&GameState::music, Tunes, true>},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));

// Null for a row outside the table, which both callers treat as nothing to do.
const SettingRow* RowAt(int row) { return row >= 0 && row < kRowCount ? &kRows[row] : nullptr; }

}  // namespace

std::vector<std::string> SettingsLines(const Game& g, const Session& s) {
  const auto line = [](const char* name, const std::string& value) {
    return PaddedRight(name, 15) + value;
  };
  std::string action;
  // A custom map is tested for first, then one with a section, and what remains can be added.
  // EnterOnSetting splits on custom() too, so the two must agree.
  if (s.custom()) {
    action = std::string("Enter: ") + (s.listed ? "take off the list" : "list in custom.txt");
  } else if (s.section >= 0) {
    action = "Map " + std::to_string(s.section + 1) + " of the campaign";
  } else {
    action = "Enter: add to campaign";
  }
  std::vector<std::string> lines;
  for (const SettingRow& row : kRows) lines.push_back(row.name ? line(row.name, row.shown(g)) : action);
  return lines;
}

int SettingsRows(const Game&, const Session&) { return kRowCount; }

void ChangeSetting(Game& g, Session& s, int row, int step) {
  const SettingRow* at = RowAt(row);
  // Left and Right do nothing on the action row or outside the table.
  if (at && at->step) at->step(g, s, step);
}

void EnterOnSetting(Game& g, Session& s, int row) {
  const SettingRow* at = RowAt(row);
  // Enter does nothing on a row that has a name; those change by steps alone.
  if (!at || at->name) return;
  if (s.custom()) {
    // Only the flag turns here, and it takes effect with the next save. Adding to a campaign, in
    // the other branch, saves at once.
    s.listed = !s.listed;
    s.message = s.listed ? "Listed in custom.txt once saved" : "Off the list once saved";
  } else {
    AddMapToCampaign(g, s);
  }
}

}  // namespace runeward::editor
