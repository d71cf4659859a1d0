/*
 * Turns what changed on the keyboard, in the typed text and on the mouse since the last look into
 * edits of the session. InputWaiting compares the live input with the copies kept in the session;
 * HandleInput then serves the mouse, the typed text and the keys of the entry line or open panel,
 * in that order, and renews the copies last, since the handlers compare against the old ones. What
 * an edit has to say ends up in the session's message. After each round the settings are copied
 * into the campaign's section and the findings are counted again if something they depend on has
 * changed. Saving lives here too, as both the Ctrl keys and the question on leaving use it.
 */
#include "editor/editor_input.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "editor/campaign_view.h"
#include "editor/editor_keys.h"
#include "editor/editor_view.h"
#include "editor/map_codes.h"
#include "editor/settings_panel.h"
#include "editor/test_play.h"
#include "state/map_grid.h"
#include "flow/tileset.h"
#include "program/input_script.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward::editor {

namespace {

// The codes typed by a letter key of their own.
constexpr std::string_view kLetterCodes = "wvrtbdykamjifpc";

constexpr int kArrows[] = {key::kUp, key::kDown, key::kLeft, key::kRight};

// The map code a key press types, if it types one: the letters, Shift+4 for '$',
// Shift+8 or the keypad's star for '*', the slash key for '/'.
std::optional<char> CodeOfKeys(const Game& g, const Session& s) {
  // Letters with Ctrl are commands, though c and f are map codes too. The palette calls this
  // without a Ctrl check of its own.
  if (Ctrl(g)) return std::nullopt;
  // Where the host delivers characters, these codes come through HandleTypedText; reading their
  // keys as well would place them twice.
  if (!g.host.TypesText()) {
    for (char c : kLetterCodes) {
      if (Pressed(g, s, Letter(c))) return c;
    }
    if (Shift(g) && Pressed(g, s, key::kFour)) return '$';
    if (Shift(g) && Pressed(g, s, key::kOne)) return '!';
    if (Shift(g) && Pressed(g, s, key::kEight)) return '*';
    if (Pressed(g, s, key::kSlash)) return '/';
  }
  if (Pressed(g, s, key::kPadStar)) return '*';
  if (Pressed(g, s, key::kSpace) || Pressed(g, s, key::kDelete)) return ' ';
  return std::nullopt;
}

// An empty message leaves the earlier one standing, so after a line of painted cells the last
// outcome with something to say is shown.
void Report(Session& s, const EditOutcome& outcome) {
  if (!outcome.message.empty()) s.message = outcome.message;
}

// Steps round the list in both directions. The second modulo is for negative steps: with 20 codes,
// -1 from index 0 gives -1, then 19.
void StepCode(Session& s, int steps) {
  const int n = static_cast<int>(kMapCodes.size());
  s.code = kMapCodes[((CodeIndex(s.code) + steps) % n + n) % n].code;
}

// The anchor is set before the cursor moves, so the marked area includes the cell where marking
// began. A move without marking drops the mark.
void MoveCursor(Session& s, int dx, int dy, bool marking) {
  if (marking && !s.markAnchor) s.markAnchor = s.cursor;
  if (!marking) s.markAnchor.reset();
  s.cursor.x = std::clamp(s.cursor.x + dx, 0, kMapWidth - 1);
  s.cursor.y = std::clamp(s.cursor.y + dy, 0, kMapHeight - 1);
}

// The next tileset of the folder that can be loaded as it is (one that exists only as a
// BMP would be converted, which ends the program).
void NextTileset(Game& g, Session& s) {
  // Tries the others once each, starting after the current one: with three tilesets and the last
  // in use, 0 and then 1. With one or none the loop does not run.
  for (size_t step = 1; step < s.tilesets.size(); ++step) {
    const size_t next = (s.tileset + step) % s.tilesets.size();
    if (g.files.FileExists(CampaignPath(g, s.tilesets[next], ".bsp")) == 0) continue;
    s.tileset = next;
    g.tilesetName = s.tilesets[next];
    LoadTileSheet(g);
    s.message = "Tileset " + g.tilesetName;
    return;
  }
  s.message = "No other tileset here";
}

// A code typed: placed at the cursor (floor on a marked area clears it); with Alt held
// only chosen.
void PlaceCode(const Game& g, Session& s, char code) {
  if (Alt(g)) {
    s.code = code;
    s.message = "Chosen: " + CodeName(code);
    return;
  }
  // Floor is placed without becoming the chosen code, so after an erase Enter and the mouse still
  // paint with the former one.
  if (code != ' ') s.code = code;
  // Of the typed codes only floor acts on a marked area; others go to the cursor's cell alone.
  // Enter fills the area with the chosen code.
  if (auto area = s.Marked(); area && code == ' ') {
    Report(s, s.map.FillArea(*area, code));
    return;
  }
  Report(s, s.map.Place(s.cursor, code));
}

// One command is taken per call, the first that matches. InputWaiting names Ctrl Z and Ctrl Y as
// well, so that undo and redo go on while held.
void HandleControlKeys(Game& g, Session& s) {
  if (Repeats(g, s, Letter('z'))) {
    s.message = s.map.Undo() ? "" : "Nothing to undo";
  } else if (Repeats(g, s, Letter('y'))) {
    s.message = s.map.Redo() ? "" : "Nothing to redo";
  } else if (Pressed(g, s, Letter('c'))) {
    // Without a mark the area is the cursor's own cell, which gives a 1x1 copy.
    s.clip = s.map.Copy(s.Marked().value_or(Area{s.cursor, s.cursor}));
    s.message = "Copied " + std::to_string(s.clip.empty() ? 0 : s.clip[0].size()) + "x" +
                std::to_string(s.clip.size());
  } else if (Pressed(g, s, Letter('v'))) {
    if (s.clip.empty()) {
      s.message = "Nothing copied yet";
    } else {
      // Only the top left corner of the mark is handed to Paste; the size of the mark plays no
      // part.
      const Area area = s.Marked().value_or(Area{s.cursor, s.cursor});
      Report(s, s.map.Paste({area.Left(), area.Top()}, s.clip));
    }
  } else if (Pressed(g, s, Letter('f'))) {
    Report(s, s.map.Fill(s.cursor, s.code));
  } else if (Pressed(g, s, Letter('r'))) {
    if (auto area = s.Marked()) {
      Report(s, s.map.Outline(*area, s.code));
    } else {
      s.message = "Mark a rectangle first: Shift and arrows, or drag with the right button";
    }
  } else if (Pressed(g, s, Letter('s'))) {
    SaveMap(g, s);
  } else if (Pressed(g, s, Letter('a'))) {
    BeginEntry(s, Entry::kSaveAs, "Save the map as (8 letters):", "");
  }
}

// Escape on the map: back to the campaign's view, or out of the editor; unsaved changes
// of the map or of its section are asked about first.
void Leave(Session& s) {
  // Settings reach the section through SyncSection at the end of each HandleInput, so earlier
  // changes of them show up when the campaign is compared with its saved copy.
  const bool unsaved = s.campaign ? s.mapDirty() || !(*s.campaign == s.savedCampaign) : s.dirty();
  if (unsaved) {
    s.panel = Panel::kAskToLeave;
  } else if (s.campaign) {
    s.panel = Panel::kCampaign;
  } else {
    s.done = true;
  }
}

void HandleMapKeys(Game& g, Session& s) {
  if (Ctrl(g)) {
    HandleControlKeys(g, s);
    return;
  }
  // Each arrow moves on its own, so two held together go diagonally. The moves come before the
  // codes: one typed in the same round lands on the new cell.
  for (int arrow : kArrows) {
    if (!Repeats(g, s, arrow)) continue;
    const int dx = arrow == key::kLeft ? -1 : arrow == key::kRight ? 1 : 0;
    const int dy = arrow == key::kUp ? -1 : arrow == key::kDown ? 1 : 0;
    MoveCursor(s, dx, dy, Shift(g));
  }
  if (auto code = CodeOfKeys(g, s)) PlaceCode(g, s, *code);
  if (Pressed(g, s, key::kEnter)) {
    if (auto area = s.Marked()) {
      Report(s, s.map.FillArea(*area, s.code));
    } else {
      Report(s, s.map.Place(s.cursor, s.code));
    }
  }
  if (Pressed(g, s, Letter('g'))) s.grid = !s.grid;
  if (Pressed(g, s, key::kF1)) OpenHelp(s);
  if (Pressed(g, s, key::kTab)) {
    s.panel = Panel::kPalette;
    s.panelRow = CodeIndex(s.code);
  }
  if (Pressed(g, s, key::kF2)) NextTileset(g, s);
  if (Pressed(g, s, key::kF3)) {
    s.panel = Panel::kSettings;
    s.panelRow = 0;
  }
  if (Pressed(g, s, key::kF4)) {
    // The list is made once, on opening; the panel's keys work on this copy.
    s.findings = FindingsOfMap(g, s);
    s.panel = Panel::kFindings;
    s.panelRow = 0;
  }
  if (Pressed(g, s, key::kF5)) {
    TestPlay(g, s);
    return;  // the keys of the test play are no editing
  }
  // The first Escape only drops a mark; without one it leaves.
  if (Pressed(g, s, key::kEsc)) {
    if (s.markAnchor) {
      s.markAnchor.reset();
    } else {
      Leave(s);
    }
  }
}

// Here panelRow is an index into kMapCodes. Left and Right wrap round the ends, while Up and Down
// stop at the first and last code: with 8 columns, Up from index 3 goes to 0.
void HandlePaletteKeys(Game& g, Session& s) {
  const int n = static_cast<int>(kMapCodes.size());
  if (Repeats(g, s, key::kLeft)) s.panelRow = (s.panelRow + n - 1) % n;
  if (Repeats(g, s, key::kRight)) s.panelRow = (s.panelRow + 1) % n;
  if (Repeats(g, s, key::kUp)) s.panelRow = std::max(0, s.panelRow - kPaletteColumns);
  if (Repeats(g, s, key::kDown)) s.panelRow = std::min(n - 1, s.panelRow + kPaletteColumns);
  if (auto code = CodeOfKeys(g, s)) {
    s.code = *code;
    s.panel = Panel::kNone;
  }
  if (Pressed(g, s, key::kEnter)) {
    s.code = kMapCodes[s.panelRow].code;
    s.panel = Panel::kNone;
  }
  if (Pressed(g, s, key::kTab) || Pressed(g, s, key::kEsc)) s.panel = Panel::kNone;
}

// Changes take effect as they are made, so Escape closes the panel without taking them back.
void HandleSettingsKeys(Game& g, Session& s) {
  if (Repeats(g, s, key::kUp)) s.panelRow = std::max(0, s.panelRow - 1);
  if (Repeats(g, s, key::kDown)) s.panelRow = std::min(SettingsRows(g, s) - 1, s.panelRow + 1);
  if (Repeats(g, s, key::kLeft)) ChangeSetting(g, s, s.panelRow, -1);
  if (Repeats(g, s, key::kRight)) ChangeSetting(g, s, s.panelRow, 1);
  if (Pressed(g, s, key::kEnter)) EnterOnSetting(g, s, s.panelRow);
  if (Pressed(g, s, key::kF3) || Pressed(g, s, key::kEsc)) s.panel = Panel::kNone;
}

void HandleFindingsKeys(Game& g, Session& s) {
  const int n = static_cast<int>(s.findings.size());
  if (Repeats(g, s, key::kUp)) s.panelRow = std::max(0, s.panelRow - 1);
  // The outer max is for an empty list: n - 1 is -1 then, and the row must stay 0. Enter's test
  // against n then fails and the panel just closes.
  if (Repeats(g, s, key::kDown)) s.panelRow = std::max(0, std::min(n - 1, s.panelRow + 1));
  if (Pressed(g, s, key::kEnter)) {
    if (s.panelRow < n && s.findings[s.panelRow].cell) {
      s.cursor = *s.findings[s.panelRow].cell;
      s.markAnchor.reset();
    }
    s.panel = Panel::kNone;
  }
  if (Pressed(g, s, key::kF4) || Pressed(g, s, key::kEsc)) s.panel = Panel::kNone;
}

void HandleLeaveKeys(Game& g, Session& s) {
  // From a map of a campaign the way out leads back to the campaign's view.
  const auto leave = [&s] {
    if (s.campaign) {
      s.panel = Panel::kCampaign;
    } else {
      s.done = true;
    }
  };
  // This question is about the campaign alone, asked on the way out of the editor; the one further
  // down is about the open map.
  if (s.leavingCampaign) {
    if (Pressed(g, s, Letter('s')) || Pressed(g, s, key::kEnter)) {
      try {
        SaveCampaign(g.files, *s.campaign);
        // Skipped when SaveCampaign throws: the question then stays open with the message, and the
        // player can try again, discard or go back.
        s.done = true;
      } catch (const FileError& e) {
        s.message = "Not saved: " + e.name();
      }
    }
    if (Pressed(g, s, Letter('d'))) s.done = true;
    if (s.done || Pressed(g, s, key::kEsc)) {
      s.panel = Panel::kCampaign;
      s.leavingCampaign = false;
    }
    return;
  }
  if (Pressed(g, s, Letter('s')) || Pressed(g, s, key::kEnter)) {
    s.panel = Panel::kNone;
    // The panel is closed already, so a failed save leaves the player on the map with its message.
    // Leaving must follow the save, because SyncSection copies nothing once the campaign's view is
    // showing.
    if (SaveMap(g, s)) leave();
  } else if (Pressed(g, s, Letter('d'))) {
    s.panel = Panel::kNone;
    DiscardChanges(g, s);
    leave();
  } else if (Pressed(g, s, key::kEsc)) {
    s.panel = Panel::kNone;
  }
}

void HandleHelpKeys(Game& g, Session& s) {
  if (Repeats(g, s, key::kUp)) s.panelRow = std::max(0, s.panelRow - 1);
  // The row is the first line shown: 30 lines with 20 on the panel scroll to 10 at most, and a
  // text that fits stays at 0.
  if (Repeats(g, s, key::kDown)) s.panelRow = std::min(std::max(0, HelpLines(s) - HelpLinesShown()), s.panelRow + 1);
  if (Pressed(g, s, key::kF1) || Pressed(g, s, key::kEsc) || Pressed(g, s, key::kEnter)) {
    s.panel = s.helpFrom;
  }
}

// Characters typed in a window: the map codes by the character, whatever the layout.
void HandleTypedText(Game& g, Session& s) {
  // The buffer is emptied even when the text is then ignored; otherwise InputWaiting would keep
  // reporting it, and letters typed with Ctrl would act later.
  const std::string typed = std::exchange(g.host.typedWhileHooked, std::string());
  if (Ctrl(g)) return;
  if (s.entry.purpose != Entry::kNone) {
    TypeIntoEntry(s, typed);
    return;
  }
  for (char c : typed) {
    const auto entry = FindCode(c);
    if (!entry || c == ' ') continue;  // Space is a key of its own
    if (s.panel == Panel::kPalette) {
      s.code = entry->code;
      s.panel = Panel::kNone;
    } else if (s.panel == Panel::kNone) {
      PlaceCode(g, s, entry->code);
    }
  }
}

// The cells of a straight line from a to b, b included, a not.
std::vector<Cell> LineTo(Cell a, Cell b) {
  std::vector<Cell> cells;
  // The longer of the two distances sets the steps, so no column or row is skipped along it. From
  // (0,0) to (4,2) the cells are (1,0), (2,1), (3,1) and (4,2). Equal ends give no cells.
  const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  for (int i = 1; i <= steps; ++i) {
    cells.push_back({a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps});
  }
  return cells;
}

void HandleMouse(Game& g, Session& s) {
  const Host::Pointer& p = g.host.pointer;
  const Host::Pointer& before = s.pointerBefore;
  // Handled before the panel is looked at, so the wheel changes the code in every panel. The count
  // is used up here, or the same turn would be applied again next time.
  if (p.wheel != 0) {
    StepCode(s, -p.wheel);
    if (s.panel == Panel::kPalette) s.panelRow = CodeIndex(s.code);
    g.host.pointer.wheel = 0;
  }
  // Presses are counted rather than read from the button's state, so a click that began and ended
  // between two looks is still seen.
  const bool leftDown = p.leftPresses != before.leftPresses;
  const bool rightDown = p.rightPresses != before.rightPresses;
  if (s.panel == Panel::kPalette) {
    if (leftDown) {
      if (auto entry = PaletteEntryAtPixel(p.x, p.y)) {
        s.code = kMapCodes[*entry].code;
        s.panel = Panel::kNone;
      }
    }
    return;
  }
  if (s.panel != Panel::kNone) return;

  // Tested before the map's cells, so a press on the code box opens the palette and paints
  // nothing.
  if (leftDown && p.x >= kCodeBoxLeft && p.x < kCodeBoxLeft + kCodeBoxSize && p.y >= kCodeBoxTop &&
      p.y < kCodeBoxTop + kCodeBoxSize) {
    s.panel = Panel::kPalette;
    s.panelRow = CodeIndex(s.code);
    return;
  }
  const std::optional<Cell> cell = CellAtPixel(p.x, p.y);
  const bool moved = p.x != before.x || p.y != before.y;
  // A rectangle is marked while the button it began with stays down.
  if (s.rectangleDrag && !(s.rectangleByRight ? p.right : p.left)) s.rectangleDrag = false;
  // A pointer at rest leaves the cursor to the arrow keys. During a rectangle drag the cursor is
  // the moving corner and is set further down.
  if (cell && (moved || leftDown || rightDown) && !s.rectangleDrag) {
    s.cursor = *cell;
    s.markAnchor.reset();
  }
  // The right button, or the left one with Shift, held down marks a rectangle from the
  // cell it went down on; the right one let go where it went down only picks the code.
  if (rightDown && cell) {
    if (auto entry = FindCode(s.map.At(cell->x, cell->y))) s.code = entry->code;
  }
  const bool marks = (rightDown || (leftDown && Shift(g))) && cell;
  if (marks) {
    // Only the start is remembered here. The anchor waits until the pointer reaches another cell,
    // so a plain right click leaves no mark.
    s.rectangleDrag = true;
    s.rectangleByRight = rightDown;
    s.lastPointed = cell;
    return;
  } else if (s.rectangleDrag) {
    if (moved) {
      const Cell at = cell ? *cell : ClampedCellAtPixel(p.x, p.y);
      // Once there is a mark, coming back to the first cell counts too: from (5,5) to (7,6) marks
      // 3x2, and back at (5,5) the mark shrinks to one cell.
      if (!(at == *s.lastPointed) || s.markAnchor) {
        s.markAnchor = *s.lastPointed;
        s.cursor = at;
      }
    }
    return;
  }
  if (leftDown && cell) {
    // Begins a stroke that stays open until EndStroke below; strokeCell holds the last cell
    // painted and, while set, tells that a stroke is open.
    s.map.BeginStroke();
    Report(s, s.map.PaintInStroke(*cell, s.code));
    s.strokeCell = cell;
  } else if (s.strokeCell && moved) {
    // Still held, or let go since the last look: the drag reaches where it is now, or,
    // having left the map, the edge cell it left by.
    const Cell at = cell ? *cell : ClampedCellAtPixel(p.x, p.y);
    if (!(at == *s.strokeCell)) {
      // LineTo fills the gap a quick move leaves between two looks, and omits the first cell
      // because it is already painted.
      for (Cell c : LineTo(*s.strokeCell, at)) Report(s, s.map.PaintInStroke(c, s.code));
      s.strokeCell = at;
    }
  }
  // Comes last, so a press and release seen in the same look is painted first and then closed.
  if (!p.left && s.strokeCell) {
    s.map.EndStroke();
    s.strokeCell.reset();
  }
}

}  // namespace

bool InputWaiting(const Game& g, const Session& s) {
  if (g.keyState != s.keysBefore || s.presses != s.pressesBefore) return true;
  if (!g.host.typedWhileHooked.empty()) return true;
  const Host::Pointer& p = g.host.pointer;
  if (p != s.pointerBefore) return true;
  if (g.host.TypesText()) return false;
  // A key held down need not change the tables compared above, so the keys that repeat on the map
  // are asked about by themselves.
  for (int arrow : kArrows) {
    if (Held(g, arrow)) return true;
  }
  return Ctrl(g) && (Held(g, Letter('z')) || Held(g, Letter('y')));
}

void HandleInput(Game& g, Session& s) {
  const bool anyPress = [&] {
    for (int i = 0; i < kKeyCount; ++i) {
      if (Pressed(g, s, i)) return true;
    }
    return g.host.pointer.leftPresses != s.pointerBefore.leftPresses ||
           g.host.pointer.rightPresses != s.pointerBefore.rightPresses;
  }();
  // Cleared before the handlers run, so that their own messages survive. Moving the mouse or
  // letting a key go leaves the last message up.
  if (anyPress) s.message.clear();
  // The pointer first: a key pressed after a move of the mouse acts where it points.
  HandleMouse(g, s);
  HandleTypedText(g, s);
  // An open entry line takes the keys before any panel, so typing a name cannot edit the map
  // behind it.
  if (s.entry.purpose != Entry::kNone) {
    HandleEntryKeys(g, s);
  } else switch (s.panel) {
    case Panel::kHelp: HandleHelpKeys(g, s); break;
    case Panel::kCampaign: HandleCampaignKeys(g, s); break;
    case Panel::kNone: HandleMapKeys(g, s); break;
    case Panel::kPalette: HandlePaletteKeys(g, s); break;
    case Panel::kSettings: HandleSettingsKeys(g, s); break;
    case Panel::kFindings: HandleFindingsKeys(g, s); break;
    case Panel::kAskToLeave: HandleLeaveKeys(g, s); break;
  }
  for (int i = 0; i < kKeyCount; ++i) {
    // Counts the rounds a key has been down, starting again from 0 when it is let go.
    s.heldFrames[i] = g.keyState[i] != 0 ? s.heldFrames[i] + 1 : 0;
  }
  // Taken only after every handler has run; any earlier and the presses of this round would look
  // old to them.
  s.keysBefore = g.keyState;
  s.pressesBefore = s.presses;
  s.pointerBefore = g.host.pointer;
  s.pointerBefore.wheel = 0;
  SyncSection(g, s);
  RecountFindings(g, s);
}

// Called after every round of input, but checks only when the key differs: it joins the file, the
// settings and all rows of the map. Loading a map clears checkedFor, which forces a check.
void RecountFindings(Game& g, Session& s) {
  std::string key = s.place.dosPath + "|" + g.objective + "|" + g.tilesetName + "|" + g.screenWon + "|" +
                    g.screenLost + "|" + g.mapPicture;
  for (const std::string& row : s.map.grid()) key += row;
  if (key == s.checkedFor) return;
  const auto started = std::chrono::steady_clock::now();
  s.findingCount = FindingsOfMap(g, s).size();
  s.checkMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  s.checkedFor = key;
}

// True only when everything that needed writing was written; HandleLeaveKeys goes on out only
// then. A bad name is refused before any file is touched.
bool SaveMap(Game& g, Session& s) {
  if (std::string problem = NameProblem(s.place.name); !problem.empty()) {
    s.message = "Not saved: " + problem + ". Save it as another with Ctrl A";
    return false;
  }
  try {
    SaveMapGrid(g.files, s.place.dosPath, s.map.grid());
    // Noted as soon as the map's file is written: if the campaign's file then fails, the map
    // counts as saved and only the campaign as changed.
    s.saved = s.map.grid();
    // Settings changed in this same round are not in the section yet, as HandleInput syncs only at
    // its end.
    if (s.campaign) SyncSection(g, s);
    if (s.campaign && !(*s.campaign == s.savedCampaign)) {
      SaveCampaign(g.files, *s.campaign);
      s.savedCampaign = *s.campaign;
    }
    if (s.custom() && s.listed != s.savedListed) {
      PublishCustomMap(g.files, s.place.name, s.listed);
      s.savedListed = s.listed;
    }
  } catch (const FileError& e) {
    s.message = "Not saved: " + e.name();
    return false;
  }
  s.message = "Saved " + s.place.name + ".dat";
  if (s.custom() && s.listed) {
    s.message += ", listed in custom.txt";
  } else if (s.campaign && s.section >= 0) {
    // Sections count from 0 and the player's maps from 1, so section 0 is reported as map 1.
    s.message += " and its section, map " + std::to_string(s.section + 1);
  }
  return true;
}

void SyncSection(const Game& g, Session& s) {
  // In the campaign's view the sections are the view's to change.
  if (s.panel == Panel::kCampaign || s.leavingCampaign) return;
  // The section is -1 for a map the campaign's script does not play; its settings have no place to
  // go.
  if (!s.campaign || s.section < 0 || s.section >= static_cast<int>(s.campaign->maps.size())) return;
  Section& section = s.campaign->maps[s.section];
  CopySection(g, section);
  // Set after the copy, so the name of the session's file holds whatever CopySection wrote.
  section.mapFileName = s.place.name;
}

std::vector<MapFinding> FindingsOfMap(Game& g, const Session& s) {
  // Checked for the objective of the settings, as the test play plays it.
  std::vector<MapFinding> findings = FindProblems(s.place.name + ".dat", s.map.grid(), g.objective);
  // A custom map belongs to no section or script, so those checks are for campaign maps only.
  if (!s.custom()) {
    for (MapFinding& f : SectionFindings(g.files, s.place.directory, g)) findings.push_back(std::move(f));
    for (MapFinding& f : ScriptFindings(g.files, s.place.directory)) findings.push_back(std::move(f));
  }
  for (const MapFinding& f : s.fileFindings) findings.push_back(f);
  // The checker writes for a terminal; the list shows what the game's font can draw.
  for (MapFinding& f : findings) {
    for (char& c : f.message) {
      // A negative index means the font has no such glyph. Where it lacks these signs, "gate" [3];
      // is shown as 'gate' (3), and anything else unknown becomes a question mark.
      if (c == ' ' || GlyphIndex(c) >= 0) continue;
      c = c == '"' ? '\'' : c == ';' ? ',' : c == '[' ? '(' : c == ']' ? ')' : '?';
    }
  }
  return findings;
}

}  // namespace runeward::editor
