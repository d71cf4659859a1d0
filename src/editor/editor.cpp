#include "editor/editor.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "campaign/campaign_files.h"
#include "editor/editor_input.h"
#include "editor/editor_session.h"
#include "editor/editor_view.h"
#include "editor/map_codes.h"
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
  }
  return "map";
}

}  // namespace

void DumpSession(const Game& g, const Session& s, nlohmann::ordered_json& out) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const std::string& row : s.map.grid()) rows.push_back(ByteText(row));
  // Every text as the state dump writes the game's own: a map may hold any byte.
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

// A campaign's map: the look of its section in the script, or, for a map the script
// does not play yet, the tileset and pictures of its last section.
void LookOfCampaignMap(Game& g, Session& s) {
  std::vector<tools::Finding> ignored;
  const std::string script = s.place.directory + "\\local.dat";
  std::vector<tools::MapSettings> sections;
  if (g.files.FileExists(script) == 1) sections = tools::ParseCampaignScript(g.files, script, ignored);
  const tools::MapSettings* chosen = sections.empty() ? nullptr : &sections.back();
  bool found = false;
  for (const tools::MapSettings& section : sections) {
    AddTileset(s, section.tilesetName);
    if (!found && SameName(section.mapFileName, s.place.name)) {
      chosen = &section;
      found = true;
    }
  }
  if (chosen) {
    g.tilesetName = chosen->tilesetName;
    g.screenWon = chosen->screenWon;
    g.screenLost = chosen->screenLost;
    if (found) {
      g.objective = chosen->objective;
      g.night = chosen->night;
      g.cloudy = chosen->cloudy;
      g.rainy = chosen->rainy;
      g.orcGhost = chosen->orcGhost;
      g.trollGhost = chosen->trollGhost;
      g.orcLightenUp = chosen->orcLightenUp;
      g.trollLightenUp = chosen->trollLightenUp;
      g.mapPicture = chosen->mapPicture;
    }
  }
  // Every other whole-screen picture of the folder that is no frame or end picture.
  std::set<std::string> others = {"gui", "highscr", "tempscrn"};
  for (const tools::MapSettings& section : sections) {
    others.insert(Lower(WithoutTrailingBlanks(section.screenWon)));
    others.insert(Lower(WithoutTrailingBlanks(section.screenLost)));
  }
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
  s.place = PlaceOfMap(path);
  if (s.place.directory.empty() || s.place.directory.find('\\') != std::string::npos) {
    ShowErrorScreen(g, "The map to edit must lie in a campaign's folder or in custom.");
    FatalStop(g);
  }
  std::string note;
  const Grid grid = ReadMapGrid(g.files, s.place.dosPath, note);
  s.map = EditorMap(grid);
  s.saved = g.files.FileExists(s.place.dosPath) == 1 ? grid : Grid{};
  s.message = note;
  g.campaignDir = s.place.directory;
  g.mapFileName = s.place.name;
  if (Lower(s.place.directory) == "custom") {
    LookOfCustomMap(g, s, tileset);
    g.tilesetName = s.tilesets.empty() ? tileset : s.tilesets[0];
  } else {
    LookOfCampaignMap(g, s);
  }
  // A folder the editor cannot show a map of: said on the game's error screen.
  if (WithoutTrailingBlanks(g.tilesetName).empty()) {
    ShowErrorScreen(g, "The folder '" + s.place.directory + "' has no tileset to edit with.");
    FatalStop(g);
  }
  if (g.files.FileExists(CampaignPath(g, "gui", ".bsp")) == 0) {
    ShowErrorScreen(g, "The folder '" + s.place.directory + "' has no frame picture gui.bsp.");
    FatalStop(g);
  }
  if (g.objective == "door") g.objective = "final_door";
  if (g.objective.empty()) g.objective = "killer";
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (grid[y][x] == kStartCode) s.cursor = {x, y};
    }
  }
}

}  // namespace

void EditMapFile(Game& g, const std::string& path) {
  PrepareGame(g, "");
  g.objective = "killer";
  auto s = std::make_unique<Session>();
  OpenMap(g, *s, path, "");
  RunSession(g, *s);
}

}  // namespace runeward::editor

namespace runeward {

void EditCustomMap(Game& g, const std::string& map, const std::string& tileset) {
  const GameState state = g;
  const MapGrid grid = g.mapGrid;
  const MonsterTable monsters = g.monsterTable;
  const auto tiles = g.tileSheet;
  const auto burst = g.burstImage;
  const auto fastMode = g.fastModeImage;
  {
    auto s = std::make_unique<editor::Session>();
    editor::OpenMap(g, *s, "custom\\" + WithoutTrailingBlanks(map) + ".dat",
                    WithoutTrailingBlanks(tileset));
    editor::RunSession(g, *s);
  }
  static_cast<GameState&>(g) = state;
  g.mapGrid = grid;
  g.monsterTable = monsters;
  g.tileSheet = tiles;
  g.burstImage = burst;
  g.fastModeImage = fastMode;
}

}  // namespace runeward
