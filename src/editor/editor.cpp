#include "editor/editor.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "campaign/campaign_files.h"
#include "editor/campaign_view.h"
#include "flow/campaign_list.h"
#include "editor/editor_input.h"
#include "editor/editor_session.h"
#include "editor/editor_view.h"
#include "editor/map_codes.h"
#include "editor/play_snapshot.h"
#include "flow/run_game.h"
#include "flow/state_dump.h"
#include "flow/tileset.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/text.h"
#include "screens/error_screen.h"

namespace runeward::editor {

namespace {

const char* PanelName(Panel panel) {
  switch (panel) {
    case Panel::kNone: return "map";
    case Panel::kPalette: return "palette";
    case Panel::kSettings: return "settings";
    case Panel::kFindings: return "findings";
    case Panel::kAskToLeave: return "leave";
    case Panel::kHelp: return "help";
    case Panel::kCampaign: return "campaign";
  }
  return "map";
}

}  // namespace

void DumpSession(const Game& g, const Session& s, nlohmann::ordered_json& out) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const std::string& row : s.map.grid()) rows.push_back(ByteText(row));
  // Every text as the state dump writes the game's own: a map may hold any byte.
  nlohmann::ordered_json campaign = nullptr;
  if (s.campaign) {
    nlohmann::ordered_json maps = nlohmann::ordered_json::array();
    for (const Section& section : s.campaign->maps) maps.push_back(ByteText(section.mapFileName));
    campaign = {{"directory", s.campaign->directory}, {"title", ByteText(s.campaign->title)},
                {"maps", maps}, {"chosen", s.campaignRow}, {"section", s.section}};
  }
  out = {
      {"file", ByteText(s.place.dosPath)},
      {"cursorX", s.cursor.x},
      {"cursorY", s.cursor.y},
      {"code", ByteText(std::string(1, s.code))},
      {"dirty", s.dirty()},
      {"undo", s.map.UndoSteps()},
      {"redo", s.map.RedoSteps()},
      {"panel", PanelName(s.panel)},
      {"message", ByteText(s.message)},
      {"marked", s.markAnchor.has_value()},
      {"tileset", ByteText(WithoutTrailingBlanks(g.tilesetName))},
      {"objective", ByteText(g.objective)},
      {"monsters", CountMonsters(s.map.grid())},
      {"findings", s.findings.size()},
      {"rows", rows},
      {"campaign", campaign},
      {"entry", s.entry.purpose == Entry::kNone ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(ByteText(s.entry.text))},
      {"under", ByteText(std::string(1, s.map.At(s.cursor.x, s.cursor.y)))},
      {"grid", s.grid},
      {"refused", [&s] {
         EditorMap trial = s.map;
         return trial.Place(s.cursor, s.code).refused;
       }()},
      {"findingCount", s.findingCount},
      {"listed", s.listed},
  };
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return Lower(WithoutTrailingBlanks(a)) == Lower(WithoutTrailingBlanks(b));
}

void AddTileset(Session& s, const std::string& name) {
  for (const std::string& known : s.tilesets) {
    if (SameName(known, name)) return;
  }
  if (!WithoutTrailingBlanks(name).empty()) s.tilesets.push_back(WithoutTrailingBlanks(name));
}

// A custom map: the tilesets of the custom list, the custom pictures of a map's end.
void LookOfCustomMap(Game& g, Session& s, const std::string& tileset) {
  std::vector<tools::Finding> ignored;
  const tools::CustomLists lists = tools::ParseCustomList(g.files, "custom\\custom.txt", ignored);
  if (!tileset.empty()) AddTileset(s, tileset);
  for (const tools::TextItem& item : lists.tilesets) AddTileset(s, item.text);
  g.screenWon = "winner1";
  g.screenLost = "loser1";
}

}  // namespace

void CustomLook(Game& g, Session& s, const std::string& tileset) {
  LookOfCustomMap(g, s, tileset);
  g.tilesetName = s.tilesets.empty() ? tileset : s.tilesets[0];
  g.objective = g.objective.empty() ? "killer" : g.objective;
}

// The tilesets F2 cycles: those of the campaign's sections, then every other whole-screen
// picture of the folder that is no frame or end picture.
void FindTilesets(Game& g, Session& s) {
  std::set<std::string> others = {"gui", "highscr", "tempscrn"};
  if (s.campaign) {
    for (const Section& section : s.campaign->maps) {
      AddTileset(s, section.tilesetName);
      others.insert(Lower(WithoutTrailingBlanks(section.screenWon)));
      others.insert(Lower(WithoutTrailingBlanks(section.screenLost)));
    }
  }
  others.insert("won");
  others.insert("lost");
  std::error_code ec;
  std::vector<std::string> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(g.files.HostPath(s.place.directory), ec)) {
    const std::filesystem::path& p = entry.path();
    if (Lower(p.extension().string()) != ".bsp") continue;
    const std::string stem = p.stem().string();
    if (stem.size() <= 8 && !others.count(Lower(stem))) pictures.push_back(stem);
  }
  std::sort(pictures.begin(), pictures.end());
  for (const std::string& name : pictures) AddTileset(s, name);
}

void LoadMapIntoSession(Game& g, Session& s, const std::string& dosPath) {
  s.place = PlaceOfMap(dosPath);
  std::string note;
  s.fileFindings.clear();
  const Grid grid = ReadMapGrid(g.files, s.place.dosPath, note, &s.fileFindings);
  s.map = EditorMap(grid);
  s.saved = g.files.FileExists(s.place.dosPath) == 1 ? grid : Grid{};
  s.message = note;
  s.markAnchor.reset();
  s.composedFrom.clear();
  s.findingCount = 0;
  s.checkedFor.clear();
  g.campaignDir = s.place.directory;
  g.mapFileName = s.place.name;
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (grid[y][x] == kStartCode) s.cursor = {x, y};
    }
  }
}

namespace {

// A campaign's map: the look of its section in the script, or, for a map the script
// does not play yet, the tileset and pictures of its last section.
void LookOfCampaignMap(Game& g, Session& s) {
  s.campaign = LoadCampaign(g.files, s.place.directory);
  s.savedCampaign = *s.campaign;
  const std::vector<Section>& sections = s.campaign->maps;
  s.section = -1;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (s.section < 0 && SameName(sections[i].mapFileName, s.place.name)) s.section = static_cast<int>(i);
  }
  if (s.section >= 0) {
    CopySection(sections[s.section], g);
  } else if (!sections.empty()) {
    g.tilesetName = sections.back().tilesetName;
    g.screenWon = sections.back().screenWon;
    g.screenLost = sections.back().screenLost;
  }
  g.mapFileName = s.place.name;
  FindTilesets(g, s);
  if (WithoutTrailingBlanks(g.tilesetName).empty() && !s.tilesets.empty()) g.tilesetName = s.tilesets[0];
}

void RunSession(Game& g, Session& s) {
  for (size_t i = 0; i < s.tilesets.size(); ++i) {
    if (SameName(s.tilesets[i], g.tilesetName)) s.tileset = i;
  }
  LoadTileSheet(g);
  LoadImageFile(g, s.frame, 0, CampaignPath(g, "gui", ".bsp"));
  g.editorDump = [&g, &s](nlohmann::ordered_json& out) { DumpSession(g, s, out); };
  g.host.editorInput = true;
  g.host.typedWhileHooked.clear();
  // The game's keyboard handler keeps the key-state table; the editor counts the
  // presses beside it.
  g.host.SetKeySink([&g, &s](uint8_t code) {
    KeyboardHandler(g, code);
    if ((code & 0x80) == 0) ++s.presses[code];
  });
  const auto restore = [&g] {
    g.host.SetKeySink([&g](uint8_t code) { KeyboardHandler(g, code); });
    g.host.editorInput = false;
  };
  s.keysBefore = g.keyState;
  s.pointerBefore = g.host.pointer;
  try {
    DrawEditor(g, s);
    ShowScreenBuffer(g, g.screenBuffer);
    while (!s.done) {
      if (!InputWaiting(g, s)) {
        g.host.Poll(true);
        continue;
      }
      HandleInput(g, s);
      if (s.done) break;
      DrawEditor(g, s);
      ShowScreenBuffer(g, g.screenBuffer);
    }
  } catch (...) {
    // The run ends here; its last dump still tells the editor's state as it was.
    nlohmann::ordered_json last;
    DumpSession(g, s, last);
    g.editorDump = [last](nlohmann::ordered_json& out) { out = last; };
    restore();
    throw;
  }
  g.editorDump = nullptr;
  restore();
}

// Sets the session up for the map file; the look comes from its folder.
void OpenMap(Game& g, Session& s, const std::string& path, const std::string& tileset) {
  LoadMapIntoSession(g, s, path);
  if (s.custom()) {
    CustomLook(g, s, tileset);
    for (const std::string& name : CustomMapNames(g.files)) {
      if (SameName(name, s.place.name)) s.listed = s.savedListed = true;
    }
  } else {
    LookOfCampaignMap(g, s);
  }
  RequireLook(g, s);
  if (g.objective == "door") g.objective = "final_door";
  if (g.objective.empty()) g.objective = "killer";
}

// What the player named as the thing to edit: a folder inside the data (a campaign), or
// a map file in a campaign's folder or in custom, ".dat" added when it has no extension.
// Anything else is refused on the game's error screen.
std::string PlaceToEdit(Game& g, const std::string& path, bool& campaign) {
  std::string dos = path;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  while (dos.ends_with("\\")) dos.pop_back();
  const bool outside = dos.empty() || dos[0] == '\\' || dos.find(':') != std::string::npos ||
                       dos == ".." || dos.starts_with("..\\") || dos.find("\\..") != std::string::npos ||
                       dos == "." || dos.starts_with(".\\");
  const size_t slash = dos.find('\\');
  campaign = slash == std::string::npos && !dos.ends_with(".dat");
  if (outside || (slash != std::string::npos && dos.find('\\', slash + 1) != std::string::npos) ||
      (!campaign && slash == std::string::npos)) {
    ShowErrorScreen(g, "The map to edit must lie in a campaign's folder or in custom.");
    FatalStop(g);
  }
  if (campaign) return dos;
  const size_t dot = dos.rfind('.');
  if (dot == std::string::npos || dot < slash) dos += ".dat";
  return dos;
}

}  // namespace

// A folder the editor cannot show a map of: said on the game's error screen.
void RequireLook(Game& g, Session& s) {
  if (WithoutTrailingBlanks(g.tilesetName).empty()) {
    ShowErrorScreen(g, "The folder '" + s.place.directory + "' has no tileset to edit with.");
    FatalStop(g);
  }
  if (g.files.FileExists(CampaignPath(g, "gui", ".bsp")) == 0) {
    ShowErrorScreen(g, "The folder '" + s.place.directory + "' has no frame picture gui.bsp.");
    FatalStop(g);
  }
}

void EditMapFile(Game& g, const std::string& path) {
  PrepareGame(g, "");
  g.objective = "killer";
  auto s = std::make_unique<Session>();
  bool campaign = false;
  const std::string place = PlaceToEdit(g, path, campaign);
  if (campaign) {
    OpenCampaign(g, *s, place);
  } else {
    OpenMap(g, *s, place, "");
  }
  RunSession(g, *s);
}

void EditCampaign(Game& g, const std::string& directory) {
  auto s = std::make_unique<Session>();
  OpenCampaign(g, *s, directory);
  RunSession(g, *s);
}

}  // namespace runeward::editor

namespace runeward {

namespace {

// Runs the editor and puts the game's state back as it was.
template <typename F>
void EditAndRestore(Game& g, F edit) {
  const editor::PlaySnapshot saved(g);
  edit();
  saved.Restore(g);
}

}  // namespace

void EditCustomMap(Game& g, const std::string& map, const std::string& tileset) {
  EditAndRestore(g, [&] {
    auto s = std::make_unique<editor::Session>();
    editor::OpenMap(g, *s, "custom\\" + WithoutTrailingBlanks(map) + ".dat", WithoutTrailingBlanks(tileset));
    editor::RunSession(g, *s);
  });
}

void EditCampaignOfSelector(Game& g, const std::string& directory) {
  EditAndRestore(g, [&] { editor::EditCampaign(g, directory); });
  // The editor may have added a campaign: the selector lists them anew.
  LoadCampaignList(g);
}

}  // namespace runeward
