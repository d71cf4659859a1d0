#pragma once
// The state of one editing session: the map and its place, the cursor, the code being
// placed, the marked area, the clipboard, the panel that is open and the banner's text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/campaign_doc.h"
#include "editor/editor_map.h"
#include "editor/map_file.h"
#include "editor/map_findings.h"
#include "state/game.h"
#include "platform/text.h"

namespace runeward::editor {

enum class Panel { kNone, kPalette, kSettings, kFindings, kAskToLeave, kHelp, kCampaign };

// A line of text being typed, and what it is for.
enum class Entry { kNone, kNewFolder, kNewTitle, kTitle, kAddMap, kInsertMap, kRenameMap, kSaveAs, kNewCustom, kCampaignAs };
struct TextEntry {
  Entry purpose = Entry::kNone;
  std::string prompt;
  std::string text;
};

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
  std::vector<MapFinding> fileFindings;  // what was wrong with the file as it was opened
  Panel helpFrom = Panel::kNone;          // the panel F1 was pressed on

  std::vector<std::string> tilesets;  // F2 cycles these
  size_t tileset = 0;
  bool done = false;

  // The campaign the map belongs to, when it lies in a campaign's folder, as edited and
  // as saved; the map's section is campaign->maps[section] (none: -1).
  std::optional<Campaign> campaign;
  Campaign savedCampaign;
  int section = -1;
  int campaignRow = 0;  // the chosen map of the campaign view
  // A custom map: whether custom.txt lists it, and as saved.
  bool listed = false, savedListed = false;
  TextEntry entry;
  std::string newFolder;         // the folder of the campaign being made
  bool leavingCampaign = false;  // the question on leaving is the campaign view's
  bool grid = false;  // lines between the cells
  // The checker's findings of the map and its section, and what they were found for.
  std::string checkedFor;
  size_t findingCount = 0;
  double checkMilliseconds = 0;  // how long the last recheck took

  // Input as it was when last looked at, for telling new key presses and moves.
  std::array<int16_t, kKeyCount> keysBefore{};
  // Make codes counted per key as they arrive, so that a key let go and pressed again
  // between two looks still counts as pressed.
  std::array<uint32_t, kKeyCount> presses{};
  std::array<uint32_t, kKeyCount> pressesBefore{};
  std::array<int, kKeyCount> heldFrames{};
  Host::Pointer pointerBefore;
  std::optional<Cell> strokeCell;  // the last cell the left button painted
  std::optional<Cell> lastPointed;  // the last map cell the pointer was over
  bool rectangleDrag = false;        // the pointer is marking a rectangle
  bool rectangleByRight = false;     // with the right button (else Shift and the left)

  // What the background was composed from, to compose it again only after a change.
  std::string composedFrom;
  std::array<int16_t, kScreenBufferWords> background{};
  std::array<int16_t, kScreenBufferWords> frame{};  // the frame picture, gui.bsp

  bool mapDirty() const { return map.grid() != saved; }
  bool dirty() const {
    return mapDirty() || (campaign && !(*campaign == savedCampaign)) || listed != savedListed;
  }
  bool custom() const { return Lower(place.directory) == "custom"; }
  std::optional<Area> Marked() const {
    if (!markAnchor) return std::nullopt;
    return Area{*markAnchor, cursor};
  }
};

// The editor's part of the state dump: the session as a script sees it.
void DumpSession(const Game& g, const Session& s, nlohmann::ordered_json& out);

}  // namespace runeward::editor
