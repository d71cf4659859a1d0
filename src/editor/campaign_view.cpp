/*
 * Handles the keys of the campaign panel and of the one-line text entry, both working on the same
 * Session. A key either changes the campaign in memory or opens an entry with a purpose; Enter
 * then passes the typed text to TakeEntry, which checks it and acts on it. Edits to the campaign's
 * maps and title stay in memory until it is saved, whereas making or copying a campaign writes at
 * once. `campaign` is the edited state and `savedCampaign` the one it is compared with; `section`,
 * the open map or -1, and `campaignRow`, the chosen row, are indexes into its maps.
 */
#include "editor/campaign_view.h"

#include <algorithm>
#include <filesystem>

#include "editor/editor_input.h"
#include "editor/editor_keys.h"
#include "flow/tileset.h"
#include "flow/run_game.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "screens/error_screen.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward::editor {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return Lower(WithoutTrailingBlanks(a)) == Lower(WithoutTrailingBlanks(b));
}

int MapCount(const Session& s) { return s.campaign ? static_cast<int>(s.campaign->maps.size()) : 0; }

// The campaign's maps are named once each.
bool Named(const Session& s, const std::string& name) {
  for (const Section& section : s.campaign->maps) {
    if (SameName(section.mapFileName, name)) return true;
  }
  return false;
}

void StartNewCampaign(Session& s) {
  BeginEntry(s, Entry::kNewFolder, "Folder of the new campaign (8 letters):", "");
}

// The typed line taken: what it was asked for is done, or the banner says why not.
void TakeEntry(Game& g, Session& s) {
  // Copied, because the cases below overwrite or clear the session's entry while its text is still
  // needed.
  const TextEntry entry = s.entry;
  const std::string text = entry.text;
  // Leaves the entry open, so the user can correct the text and press Enter again.
  const auto refuse = [&s](const std::string& why) { s.message = why; };
  std::string problem;
  switch (entry.purpose) {
    case Entry::kNone: return;
    case Entry::kNewFolder:
      if (!(problem = NameProblem(text)).empty()) return refuse(problem);
      // No folder is made yet. The name waits here until the next entry brings the title, so Esc
      // at that point leaves nothing on the disk.
      s.newFolder = text;
      BeginEntry(s, Entry::kNewTitle, "Title of the campaign " + text + ":", "");
      return;
    case Entry::kNewTitle: {
      try {
        // Checks the folder's name and the title itself, so a folder that exists already is
        // refused only now, after the title was typed.
        problem = CreateCampaign(g.files, s.newFolder, text);
      } catch (const FileError& e) {
        problem = "Not made: " + e.name();
      }
      if (!problem.empty()) return refuse(problem);
      s.entry = {};
      const std::string folder = s.newFolder;
      OpenCampaign(g, s, folder);
      // Set after OpenCampaign, which clears the message when a campaign has no maps.
      s.message = "Made the campaign " + folder + ": A adds its first map";
      return;
    }
    case Entry::kTitle:
      if (!(problem = TitleProblem(text)).empty()) return refuse(problem);
      s.campaign->title = text;
      break;
    case Entry::kAddMap:
    case Entry::kInsertMap: {
      if (!(problem = NameProblem(text)).empty()) return refuse(problem);
      if (Named(s, text)) return refuse("The campaign has a map " + text + " already");
      const size_t at = entry.purpose == Entry::kAddMap ? s.campaign->maps.size()
                                                        : static_cast<size_t>(s.campaignRow);
      s.campaign->maps.insert(s.campaign->maps.begin() + static_cast<long>(at), NewSection(*s.campaign, at, text));
      s.campaignRow = static_cast<int>(at);
      s.message = "Map " + std::to_string(at + 1) + " is " + text + ": Enter paints it";
      break;
    }
    case Entry::kRenameMap: {
      if (!(problem = NameProblem(text)).empty()) return refuse(problem);
      Section& section = s.campaign->maps[s.campaignRow];
      if (!SameName(section.mapFileName, text) && Named(s, text)) {
        return refuse("The campaign has a map " + text + " already");
      }
      // The file moves only when SaveCampaign runs. A second rename before that adds another pair,
      // and both are carried out in turn.
      s.campaign->renames.emplace_back(WithoutTrailingBlanks(section.mapFileName), text);
      section.mapFileName = text;
      break;
    }
    case Entry::kSaveAs: {
      if (!(problem = NameProblem(text)).empty()) return refuse(problem);
      const std::string path = s.place.directory + "\\" + text + ".dat";
      if (g.files.FileExists(path) == 1) return refuse("There is a map " + text + " already");
      s.entry = {};
      s.place = PlaceOfMap(path);
      g.mapFileName = text;
      // Nothing has been written under the new name yet. DiscardChanges reads this value as a map
      // without a saved state and turns it into an empty one.
      s.saved = Grid{};
      // No rename is queued here, unlike in kRenameMap: the section points at the new file, and
      // the old file stays where it is.
      if (s.campaign && s.section >= 0) s.campaign->maps[s.section].mapFileName = text;
      if (s.custom()) s.savedListed = false;
      SaveMap(g, s);
      return;
    }
    case Entry::kCampaignAs: {
      // CopyCampaign points the campaign it is given at the new folder before it saves. Working on
      // a copy, a refusal or a failed write leaves the open campaign with its own folder and its
      // unsaved changes.
      Campaign copy = *s.campaign;
      try {
        problem = CopyCampaign(g.files, copy, text);
      } catch (const FileError& e) {
        problem = "Not saved: " + e.name();
      }
      if (!problem.empty()) return refuse(problem);
      s.entry = {};
      OpenCampaign(g, s, text);
      s.message = "Saved as the campaign " + text;
      return;
    }
    case Entry::kNewCustom: break;
  }
  s.entry = {};
}

// Swaps the chosen map with its neighbour and keeps the row on the map that moved. A step past
// either end does nothing.
void Move(Session& s, int step) {
  const int to = s.campaignRow + step;
  if (to < 0 || to >= MapCount(s)) return;
  std::swap(s.campaign->maps[s.campaignRow], s.campaign->maps[to]);
  // The open map may be either of the two, and `section` has to stay with it. Moving row 2 down to
  // 3 while map index 3 is open makes `section` 2.
  if (s.section == s.campaignRow) {
    s.section = to;
  } else if (s.section == to) {
    s.section = s.campaignRow;
  }
  s.campaignRow = to;
  s.message = "Now map " + std::to_string(to + 1);
}

void SaveWholeCampaign(Game& g, Session& s) {
  try {
    SaveCampaign(g.files, *s.campaign);
    // Taken after the save, because SaveCampaign empties the renames and an earlier copy would
    // still hold them. When the save throws, this line is skipped and the old saved copy stays.
    s.savedCampaign = *s.campaign;
    s.message = "Saved local.dat and the title in global.dat";
  } catch (const FileError& e) {
    s.message = "Not saved: " + e.name();
  }
}

// The character a key types in a line of text, for a host that has no typed characters.
std::optional<char> KeyCharacter(const Game& g, const Session& s) {
  // Gives one character a call at most, the first pressed key in the order letters, digits, space,
  // minus. Shift makes capitals and turns minus into an underscore.
  for (char c = 'a'; c <= 'z'; ++c) {
    if (Pressed(g, s, Letter(c))) return Shift(g) ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (char c = '0'; c <= '9'; ++c) {
    if (Pressed(g, s, Letter(c))) return c;
  }
  if (Pressed(g, s, key::kSpace)) return ' ';
  if (Pressed(g, s, key::kMinus)) return Shift(g) ? '_' : '-';
  return std::nullopt;
}

}  // namespace

// Replaces the session's campaign and its saved copy together, so changes not saved before the
// call are gone. The first map is opened behind the panel.
void OpenCampaign(Game& g, Session& s, const std::string& directory) {
  s.campaign = LoadCampaign(g.files, directory);
  s.savedCampaign = *s.campaign;
  s.campaignRow = 0;
  s.panel = Panel::kCampaign;
  // OpenMapOfCampaign looks for tilesets only when this list is empty, so the former campaign's
  // names must go first.
  s.tilesets.clear();
  std::error_code ec;
  const bool exists = std::filesystem::is_directory(g.files.HostPath(directory), ec);
  if (!s.campaign->maps.empty()) {
    OpenMapOfCampaign(g, s, 0);
    // OpenMapOfCampaign closes the panel, so it is opened again.
    s.panel = Panel::kCampaign;
    return;
  }
  // No map yet: an empty one behind the view, in the look a first map gets.
  LoadMapIntoSession(g, s, directory + "\\new.dat");
  s.saved = s.map.grid();
  s.message.clear();
  s.section = -1;
  CopySection(NewSection(*s.campaign, 0, ""), g);
  FindTilesets(g, s);
  if (!exists) {
    // Asked for from the command line: the campaign is made once it has a title.
    s.newFolder = directory;
    s.campaign->directory = directory;
    // A folder named on the command line has not been through the check in TakeEntry, and there is
    // no entry in which to correct it, so a bad name ends in the error screen.
    const std::string problem = NameProblem(directory);
    if (!problem.empty()) {
      ShowErrorScreen(g, "No campaign folder '" + directory + "': " + problem + ".");
      FatalStop(g);
    }
    // The folder has no pictures of its own yet, so the look comes from the defaults while the
    // title is asked for.
    g.campaignDir = "defaults";
    BeginEntry(s, Entry::kNewTitle, "Title of the new campaign " + directory + ":", "");
  }
  RequireLook(g, s);
  LoadTileSheet(g);
}

void OpenMapOfCampaign(Game& g, Session& s, int index) {
  const Section section = s.campaign->maps[index];
  LoadMapIntoSession(g, s, s.campaign->directory + "\\" + WithoutTrailingBlanks(section.mapFileName) + ".dat");
  s.section = index;
  if (s.custom()) {
    CustomLook(g, s, "");
    // The maps of the custom campaign are read from custom.txt, so an opened one is listed there.
    s.listed = s.savedListed = true;
  } else {
    CopySection(section, g);
    if (s.tilesets.empty()) FindTilesets(g, s);
  }
  g.mapFileName = s.place.name;
  for (size_t i = 0; i < s.tilesets.size(); ++i) {
    if (SameName(s.tilesets[i], g.tilesetName)) s.tileset = i;
  }
  s.panel = Panel::kNone;
  // A missing tileset does not keep the map from opening; the message tells how to pick another.
  if (g.files.FileExists(CampaignPath(g, g.tilesetName, ".bsp")) == 1) {
    LoadTileSheet(g);
  } else {
    s.message = "No tileset " + WithoutTrailingBlanks(g.tilesetName) + ".bsp here: F3 picks one";
  }
}

void DiscardChanges(Game& g, Session& s) {
  s.map = EditorMap(s.saved == Grid{} ? EmptyGrid() : s.saved);
  s.listed = s.savedListed;
  if (s.campaign) {
    const int section = s.section;
    // After maps were moved or taken out, the same index can mean another map in the saved
    // campaign. The section is kept only if the saved one there names the open map's file;
    // otherwise no section is open and the game's settings stay as they are.
    const bool known = section >= 0 && section < static_cast<int>(s.savedCampaign.maps.size()) &&
                       SameName(s.savedCampaign.maps[section].mapFileName, s.place.name);
    *s.campaign = s.savedCampaign;
    if (known) CopySection(s.savedCampaign.maps[section], g);
    if (!known) s.section = -1;
    // The saved campaign may have fewer maps. Without any, the upper bound would be -1, so it is
    // held at 0.
    s.campaignRow = std::clamp(s.campaignRow, 0, std::max(0, MapCount(s) - 1));
  }
}

void HandleCampaignKeys(Game& g, Session& s) {
  const int n = MapCount(s);
  // The plain keys are not looked at while Ctrl is held, so Ctrl A does not also begin adding a
  // map.
  if (Ctrl(g)) {
    if (Pressed(g, s, Letter('s'))) SaveWholeCampaign(g, s);
    if (Pressed(g, s, Letter('a')) && !s.campaign->IsCustom()) {
      BeginEntry(s, Entry::kCampaignAs, "Save the campaign as the folder:", "");
    }
    return;
  }
  if (Repeats(g, s, key::kUp)) {
    if (Shift(g)) Move(s, -1);
    else s.campaignRow = std::max(0, s.campaignRow - 1);
  }
  if (Repeats(g, s, key::kDown)) {
    if (Shift(g)) Move(s, 1);
    else s.campaignRow = std::min(std::max(0, n - 1), s.campaignRow + 1);
  }
  if (Pressed(g, s, key::kEnter) && n > 0) OpenMapOfCampaign(g, s, s.campaignRow);
  if (Pressed(g, s, Letter('a'))) BeginEntry(s, Entry::kAddMap, "Name of the new last map (8 letters):", "");
  if (Pressed(g, s, Letter('i')) && n > 0) {
    BeginEntry(s, Entry::kInsertMap, "Name of the map put before map " + std::to_string(s.campaignRow + 1) + ":", "");
  }
  if (Pressed(g, s, Letter('r')) && n > 0) {
    BeginEntry(s, Entry::kRenameMap, "New name of the map file:",
               WithoutTrailingBlanks(s.campaign->maps[s.campaignRow].mapFileName));
  }
  if (Pressed(g, s, Letter('t'))) BeginEntry(s, Entry::kTitle, "Title of the campaign:", s.campaign->title);
  if (Pressed(g, s, Letter('n'))) StartNewCampaign(s);
  if (Pressed(g, s, key::kDelete) && n > 0) {
    const std::string name = WithoutTrailingBlanks(s.campaign->maps[s.campaignRow].mapFileName);
    s.campaign->maps.erase(s.campaign->maps.begin() + s.campaignRow);
    // Maps behind the removed one move up by one: taking out row 1 turns an open section 3 into 2.
    // If the open map itself goes, no section is left open.
    if (s.section == s.campaignRow) s.section = -1;
    if (s.section > s.campaignRow) --s.section;
    // `n` was counted before the removal, so the last row is now n - 2. With five maps and the
    // last one removed, row 4 becomes 3.
    s.campaignRow = std::clamp(s.campaignRow, 0, std::max(0, n - 2));
    s.message = "Took " + name + " out; its file stays";
  }
  if (Pressed(g, s, key::kF1)) OpenHelp(s);
  if (Pressed(g, s, key::kEsc)) {
    // The contents are compared, not a mark set by each edit: a map moved down and up again leaves
    // without a question.
    if (!(*s.campaign == s.savedCampaign)) {
      s.panel = Panel::kAskToLeave;
      s.leavingCampaign = true;
    } else {
      s.done = true;
    }
  }
}

std::vector<std::string> CampaignLines(const Session& s) {
  std::vector<std::string> lines;
  int n = 1;
  for (const Section& section : s.campaign->maps) {
    // Names padded to 9 leave at least one blank before the objective, even after 8 letters.
    lines.push_back(std::to_string(n++) + " " + PaddedRight(WithoutTrailingBlanks(section.mapFileName), 9) +
                    section.objective);
  }
  if (lines.empty()) lines.push_back("No maps yet: A adds one");
  return lines;
}

void BeginEntry(Session& s, Entry purpose, const std::string& prompt, const std::string& text) {
  s.entry = {purpose, prompt, text};
}

// Backspace is character 8 and does nothing on an empty line; a character the font cannot draw is
// dropped. The limit of 24 is that of a title, so a name can be typed too long and is refused by
// NameProblem after Enter.
void TypeIntoEntry(Session& s, const std::string& typed) {
  for (char c : typed) {
    if (c == 8) {
      if (!s.entry.text.empty()) s.entry.text.pop_back();
    } else if ((c == ' ' || GlyphIndex(c) >= 0) && s.entry.text.size() < 24) {
      s.entry.text += c;
    }
  }
}

void HandleEntryKeys(Game& g, Session& s) {
  if (!g.host.TypesText()) {
    if (auto c = KeyCharacter(g, s)) TypeIntoEntry(s, std::string(1, *c));
  }
  if (Repeats(g, s, key::kBackspace)) TypeIntoEntry(s, "\b");
  if (Pressed(g, s, key::kEnter)) TakeEntry(g, s);
  if (Pressed(g, s, key::kEsc)) {
    std::error_code ec;
    // The missing folder tells two cases apart. A campaign begun with N has an existing one open
    // behind it, and Esc only closes the entry; one asked for at the start has nothing to go back
    // to.
    if (s.entry.purpose == Entry::kNewTitle && s.campaign &&
        !std::filesystem::is_directory(g.files.HostPath(s.campaign->directory), ec)) {
      s.done = true;  // the campaign asked for on the command line is not made
    }
    s.entry = {};
  }
}

// The panel is remembered before it is replaced, because HelpText chooses its lines by it.
void OpenHelp(Session& s) {
  s.helpFrom = s.panel;
  s.panel = Panel::kHelp;
  s.panelRow = 0;
}

std::vector<std::string> HelpText(const Session& s) {
  if (s.helpFrom == Panel::kCampaign) {
    return {"Up, Down: choose a map",     "Shift Up, Down: move it",    "Enter: paint the map",
            "A: add a map at the end",    "I: insert one before it",    "R: rename its file",
            "Delete: take it out",        "T: the campaign's title",    "N: a new campaign",
            "Ctrl S: save the campaign",  "Ctrl A: save it as another", "Esc: leave the editor"};
  }
  return {"Arrows: move  Shift: mark",   "Letters, Space: place code",  "Shift 4: $  Shift 8: start",
          "Shift 1: barrier  /: unseen", "Alt and a code: choose it",   "Tab: palette  Enter: place",
          "Enter on a mark: fill it",    "Left button: paint",          "Right button: pick a code",
          "Right or Shift drag: mark",   "Ctrl Z, Y: undo, redo",       "Ctrl C, V: copy, paste",
          "Ctrl F: fill  R: outline",    "Ctrl S: save  A: save as",    "G: grid  F2: next tileset",
          "F3: the section's settings",  "F4: findings  F5: test play", "Esc: back, or leave",
          "Left panel: arrows, magic,",  "treasure, keys to pick up",   "Right: orcs, trolls, starts,",
          "doors, final doors, items,",  "hazards on the map"};
}

int HelpLines(const Session& s) { return static_cast<int>(HelpText(s).size()); }

// Both texts are longer than this, 12 lines for the campaign panel and 23 for the map, so neither
// fits at once.
int HelpLinesShown() { return 11; }

}  // namespace runeward::editor
