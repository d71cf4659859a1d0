#pragma once
// The state of one editing session: the map and its place, the cursor, the code being
// placed, the marked area, the clipboard, the panel that is open and the banner's text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_map.h"
#include "editor/map_file.h"
#include "editor/map_findings.h"
#include "state/game.h"

namespace runeward::editor {

enum class Panel { kNone, kPalette, kSettings, kFindings, kAskToLeave };

struct Session {
  MapPlace place;
  EditorMap map;
  Grid saved;  // the map as its file holds it; the map is dirty while it differs
  Cell cursor{1, 1};
  char code = 'w';
  std::optional<Cell> markAnchor;  // the marked area runs from here to the cursor
  Clip clip;
  std::string message;

  Panel panel = Panel::kNone;
  int panelRow = 0;  // the chosen entry of the open panel
  std::vector<MapFinding> findings;

  std::vector<std::string> tilesets;  // F2 cycles these
  size_t tileset = 0;
  bool done = false;

  // Input as it was when last looked at, for telling new key presses and moves.
  std::array<int16_t, kKeyCount> keysBefore{};
  // Make codes counted per key as they arrive, so that a key let go and pressed again
  // between two looks still counts as pressed.
  std::array<uint32_t, kKeyCount> presses{};
  std::array<uint32_t, kKeyCount> pressesBefore{};
  std::array<int, kKeyCount> heldFrames{};
  Host::Pointer pointerBefore;
  std::optional<Cell> strokeCell;  // the last cell the left button painted

  // What the background was composed from, to compose it again only after a change.
  std::string composedFrom;
  std::array<int16_t, kScreenBufferWords> background{};
  std::array<int16_t, kScreenBufferWords> frame{};  // the frame picture, gui.bsp

  bool dirty() const { return map.grid() != saved; }
  std::optional<Area> Marked() const {
    if (!markAnchor) return std::nullopt;
    return Area{*markAnchor, cursor};
  }
};

// The editor's part of the state dump: the session as a script sees it.
void DumpSession(const Game& g, const Session& s, nlohmann::ordered_json& out);

}  // namespace runeward::editor
