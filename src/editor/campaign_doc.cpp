/*
 * Turns a campaign's files into a value the editor can change, and that value back into files.
 * Loading runs the campaign parsers, drops their findings and copies the script's settings into
 * sections; saving builds each file's whole text in memory with CRLF line ends and writes it in
 * one go. The custom campaign takes a shorter way, since only its map names are kept, in
 * custom.txt. What the user can correct comes back as a sentence, empty when all is well, while
 * failures of the disk are thrown as FileError.
 */
#include "editor/campaign_doc.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "campaign/campaign_files.h"
#include "flow/campaign_script.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward::editor {

namespace {

constexpr const char* kCampaignList = "global.dat";
constexpr size_t kMostCampaigns = 16;  // the selector screen shows no more
// Where the data keeps the editor's pictures for a new campaign.
constexpr const char* kDefaults = "defaults";
constexpr const char* kDefaultPictures[] = {"gui.bsp", "won.bsp",    "lost.bsp",  "highscr.bsp",
                                           "dungeon.bsp", "forest.bsp", "winter.bsp"};
constexpr int kHighScoreRows = 10;
const std::string kSeparator = "--------";

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Takes file number 1 for the length of the call, so that number has to be free when this is
// called.
std::string ReadAll(Files& files, const std::string& dosPath) {
  files.OpenBinaryForReading(1, dosPath);
  const std::vector<uint8_t> bytes = files.ReadBytes(1, static_cast<size_t>(files.FileLength(1)));
  files.Close(1);
  return {bytes.begin(), bytes.end()};
}

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

// A value as an item: in double quotes when it holds a comma, which would end it.
std::string Quoted(const std::string& value) {
  return value.find(',') == std::string::npos ? value : "\"" + value + "\"";
}

// Case and trailing blanks do not count: "Cave01  " and "cave01" are the same name.
bool SameName(const std::string& a, const std::string& b) {
  return Lower(WithoutTrailingBlanks(a)) == Lower(WithoutTrailingBlanks(b));
}

// A missing list reads as an empty one, so the first campaign written to it creates the file.
std::vector<tools::CampaignEntry> CampaignEntries(Files& files) {
  std::vector<tools::Finding> ignored;
  if (files.FileExists(kCampaignList) == 0) return {};
  return tools::ParseCampaignList(files, kCampaignList, ignored);
}

// Writes the list anew from the entries alone. The title goes out without quotes, so a comma in it
// would split the line; TitleProblem keeps commas out of typed titles.
void WriteCampaignList(Files& files, const std::vector<tools::CampaignEntry>& entries) {
  std::string text;
  for (const tools::CampaignEntry& e : entries) Line(text, e.directory + ", " + e.title);
  files.WriteWholeFile(kCampaignList, Bytes(text));
}

}  // namespace

// Walks the settings table, where each entry can point at a text member, a number member or both,
// and skips a null pointer. Trailing blanks in a text are no difference, and the items of a
// Section are not looked at.
bool SameSection(const GameState& a, const GameState& b) {
  for (const ScriptSetting& setting : ScriptSettings()) {
    if (setting.text && WithoutTrailingBlanks(a.*(setting.text)) != WithoutTrailingBlanks(b.*(setting.text)))
      return false;
    if (setting.number && a.*(setting.number) != b.*(setting.number)) return false;
  }
  return true;
}

// State that is not in the settings table stays as it was in `to`, which lets a section be laid
// over the running game. The items of a Section are not copied either: a caller that wants them
// takes them over itself, as LoadCampaign does.
void CopySection(const GameState& from, GameState& to) {
  for (const ScriptSetting& setting : ScriptSettings()) {
    if (setting.text) to.*(setting.text) = from.*(setting.text);
    if (setting.number) to.*(setting.number) = from.*(setting.number);
  }
}

// Comparing the open campaign with its saved copy this way tells whether there is something to
// save. Maps are compared place by place, so two different maps that changed places count as a
// change, and so does a rename still waiting to be carried out.
bool Campaign::operator==(const Campaign& other) const {
  if (directory != other.directory || title != other.title || renames != other.renames) return false;
  if (maps.size() != other.maps.size()) return false;
  for (size_t i = 0; i < maps.size(); ++i) {
    // The custom list holds the maps' names only.
    if (IsCustom() ? !SameName(maps[i].mapFileName, other.maps[i].mapFileName) : !SameSection(maps[i], other.maps[i]))
      return false;
  }
  return true;
}

bool Campaign::IsCustom() const { return Lower(directory) == "custom"; }

// Prepares the line of every key first, then writes in two passes: the items the section was read
// with, in their order, and after them the keys not yet written. A new section has no items, so it
// comes out in the order of the table.
std::string SectionText(int n, const Section& section) {
  const auto text = [](const std::string& value) { return WithoutTrailingBlanks(value); };
  const auto orDefault = [&text](const std::string& value, const char* fallback) {
    return text(value).empty() ? std::string(fallback) : text(value);
  };
  const auto number = [](int16_t value) { return std::to_string(value); };
  // Each key's line, in the order a new section has them; empty where it is left out.
  const std::pair<const char*, std::string> keys[] = {
      // What a section leaves out the game keeps from the map before: always written.
      {"filename", "filename, " + text(section.mapFileName)},
      {"tileset", "tileset, " + orDefault(section.tilesetName, "dungeon")},
      {"objective", "objective, " + orDefault(section.objective, "killer")},
      {"screen-won", "screen-won, " + orDefault(section.screenWon, "won")},
      {"screen-lost", "screen-lost, " + orDefault(section.screenLost, "lost")},
      // What every section starts without: written when it is set.
      {"night", section.night != 0 ? "night" : ""},
      {"cloudy", section.cloudy != 0 ? "cloudy, 1" : ""},
      {"rainy", section.rainy != 0 ? "rainy, 1" : ""},
      {"orc-ghost", section.orcGhost != 0 ? "orc-ghost, " + number(section.orcGhost) : ""},
      {"troll-ghost", section.trollGhost != 0 ? "troll-ghost, " + number(section.trollGhost) : ""},
      {"orc-lighten-up", section.orcLightenUp != 0 ? "orc-lighten-up, " + number(section.orcLightenUp) : ""},
      {"troll-lighten-up", section.trollLightenUp != 0 ? "troll-lighten-up, " + number(section.trollLightenUp) : ""},
      {"map-picture", text(section.mapPicture).empty() ? "" : "map-picture, " + text(section.mapPicture)},
      {"music", text(section.music).empty() ? "" : "music, " + text(section.music)},
      {"hint", text(section.hint).empty() ? "" : "hint, " + Quoted(text(section.hint))},
  };
  std::set<std::string> written;
  std::string out;
  // A name goes into `written` even when its line is empty. So a key that was read but has been
  // cleared since disappears from its old place and does not come back in the second pass.
  const auto key = [&](const std::string& name) {
    if (!written.insert(name).second) return;  // a key read twice is written once
    for (const auto& [known, line] : keys) {
      if (name == known && !line.empty()) Line(out, line);
    }
  };
  Line(out, "[MAP" + std::to_string(n) + "]");
  // The section's own order first; other items that stood on one line stay on one line.
  std::string others;
  int othersLine = 0;
  for (const tools::SectionEntry& item : section.items) {
    if (!item.key.empty()) {
      if (!others.empty()) Line(out, others);
      others.clear();
      key(item.key);
    } else if (!others.empty() && item.line == othersLine) {
      others += ", " + Quoted(item.text);
    } else {
      if (!others.empty()) Line(out, others);
      others = Quoted(item.text);
      othersLine = item.line;
    }
  }
  // The last gathered line has no item after it that would write it out.
  if (!others.empty()) Line(out, others);
  for (const auto& [name, line] : keys) key(name);
  Line(out, "[/MAP" + std::to_string(n) + "]");
  return out;
}

// Sections are numbered by their place, from 1, so moving a map in the vector is enough to
// renumber it.
std::string ScriptText(const std::vector<Section>& maps) {
  std::string text;
  for (size_t i = 0; i < maps.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += SectionText(static_cast<int>(i) + 1, maps[i]);
  }
  return text;
}

// A folder without a line in the list keeps an empty title, and one without a script has no maps.
// A campaign that does not exist yet therefore loads as an empty one instead of failing.
Campaign LoadCampaign(Files& files, const std::string& directory) {
  Campaign campaign;
  campaign.directory = directory;
  if (campaign.IsCustom()) {
    campaign.title = "Custom Maps";
    for (const std::string& name : CustomMapNames(files)) {
      Section section;
      section.mapFileName = name;
      campaign.maps.push_back(section);
    }
    return campaign;
  }
  for (const tools::CampaignEntry& e : CampaignEntries(files)) {
    if (SameName(e.directory, directory)) campaign.title = e.title;
  }
  const std::string script = directory + "\\local.dat";
  if (files.FileExists(script) == 1) {
    std::vector<tools::Finding> ignored;
    for (const tools::MapSettings& map : tools::ParseCampaignScript(files, script, ignored)) {
      Section section;
      CopySection(map, section);
      // CopySection leaves the items behind, and SectionText needs them to keep the section's
      // order.
      section.items = map.items;
      // The editor keeps one word for this objective, so a section read with "door" is written
      // back as "final_door". OpenCampaign takes its saved copy after this step, so the new word
      // alone is no unsaved change.
      if (section.objective == "door") section.objective = "final_door";
      campaign.maps.push_back(section);
    }
  }
  return campaign;
}

void SaveCampaign(Files& files, Campaign& campaign) {
  // Renames run in the order they were made, so a chain of a to b and then b to c ends with the
  // file at c.
  for (const auto& [from, to] : campaign.renames) {
    const std::string oldPath = campaign.directory + "\\" + from + ".dat";
    // A map renamed before its file was ever written has nothing to move.
    if (files.FileExists(oldPath) == 0) continue;
    files.WriteWholeFile(campaign.directory + "\\" + to + ".dat", Bytes(ReadAll(files, oldPath)));
    files.DeleteFile(oldPath);
  }
  // Emptied before the script is written, so a failure further down does not make the next save
  // repeat moves already done. This is also why the campaign cannot be const.
  campaign.renames.clear();
  if (campaign.IsCustom()) {
    std::vector<std::string> names;
    for (const Section& section : campaign.maps) names.push_back(WithoutTrailingBlanks(section.mapFileName));
    WriteCustomList(files, names);
    return;
  }
  files.WriteWholeFile(campaign.directory + "\\local.dat", Bytes(ScriptText(campaign.maps)));
  // The list is read afresh at each save, so lines other campaigns have gained since the load are
  // kept. A campaign without a line is added at the end.
  std::vector<tools::CampaignEntry> entries = CampaignEntries(files);
  bool listed = false;
  for (tools::CampaignEntry& e : entries) {
    if (!SameName(e.directory, campaign.directory)) continue;
    listed = true;
    e.title = campaign.title;
  }
  if (!listed) entries.push_back({campaign.directory, campaign.title, 0});
  WriteCampaignList(files, entries);
}

// Dots, blanks and backslashes fail here, so a name that passes forms a single part of a path. The
// test goes byte by byte, and an accented letter in UTF-8 is refused too.
std::string NameProblem(const std::string& name) {
  if (name.empty()) return "A name needs a letter at least";
  if (name.size() > 8) return "A name has 8 letters at most";
  for (char c : name) {
    const bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
    if (!fine) return std::string("A name has letters, digits, - and _ only");
  }
  return {};
}

// Trailing blanks are ignored for the empty test but count for the length: 20 letters and 5 blanks
// make 25 and are refused. A blank passes without asking the font for a glyph.
std::string TitleProblem(const std::string& title) {
  if (WithoutTrailingBlanks(title).empty()) return "A title needs a letter at least";
  if (title.size() > 24) return "A title has 24 letters at most";
  for (char c : title) {
    if (c == ',') return "A title cannot hold a comma";
    if (c != ' ' && GlyphIndex(c) < 0) return "The font cannot draw a letter of the title";
  }
  return {};
}

// Every refusal comes before the first change on the disk. The line in the campaign list is
// written last, so a campaign whose making breaks off with an exception is not listed.
std::string CreateCampaign(Files& files, const std::string& directory, const std::string& title) {
  if (std::string problem = NameProblem(directory); !problem.empty()) return problem;
  if (std::string problem = TitleProblem(title); !problem.empty()) return problem;
  if (Lower(directory) == "custom" || Lower(directory) == "empty" || Lower(directory) == kDefaults)
    return "The name " + directory + " is the game's own";
  std::error_code ec;
  if (std::filesystem::exists(files.HostPath(directory), ec)) return "A folder " + directory + " exists";
  const std::vector<tools::CampaignEntry> entries = CampaignEntries(files);
  // Counted before the new line is added: 15 entries leave room for one more, 16 do not.
  if (entries.size() >= kMostCampaigns) return "The campaign list is full";
  std::filesystem::create_directory(files.HostPath(directory), ec);
  if (ec) throw FileError("Path/File access error", directory);
  for (const char* picture : kDefaultPictures) {
    const std::string from = std::string(kDefaults) + "\\" + picture;
    // A picture the defaults folder lacks is passed over, and the new campaign is made without it.
    if (files.FileExists(from) == 1) files.WriteWholeFile(directory + "\\" + picture, Bytes(ReadAll(files, from)));
  }
  std::string table;
  // Line adds the second line end, so a row is two lines, eight blanks and then a 0 between
  // blanks; ten rows make 20 lines.
  for (int i = 0; i < kHighScoreRows; ++i) Line(table, std::string(8, ' ') + "\r\n 0 ");
  files.WriteWholeFile(directory + "\\high.txt", Bytes(table));
  Campaign campaign;
  campaign.directory = directory;
  campaign.title = title;
  std::vector<tools::CampaignEntry> next = entries;
  next.push_back({directory, title, 0});
  WriteCampaignList(files, next);
  return {};
}

// Copies the files as they are on the disk, then saves the campaign from memory over them. Edits
// not yet saved and renames still waiting therefore end up in the new folder only. Folders inside
// the campaign's folder are not copied.
std::string CopyCampaign(Files& files, Campaign& campaign, const std::string& directory) {
  if (std::string problem = NameProblem(directory); !problem.empty()) return problem;
  if (Lower(directory) == "custom" || Lower(directory) == "empty" || Lower(directory) == kDefaults)
    return "The name " + directory + " is the game's own";
  std::error_code ec;
  if (std::filesystem::exists(files.HostPath(directory), ec)) return "A folder " + directory + " exists";
  if (CampaignEntries(files).size() >= kMostCampaigns) return "The campaign list is full";
  std::filesystem::create_directory(files.HostPath(directory), ec);
  if (ec) throw FileError("Path/File access error", directory);
  for (const auto& entry : std::filesystem::directory_iterator(files.HostPath(campaign.directory), ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    files.WriteWholeFile(directory + "\\" + name, Bytes(ReadAll(files, campaign.directory + "\\" + name)));
  }
  // From here the save works on the new folder: the renames move the copied files, and the list
  // gets a new line if it has none for this name.
  campaign.directory = directory;
  SaveCampaign(files, campaign);
  return {};
}

Section NewSection(const Campaign& campaign, size_t before, const std::string& name) {
  Section section;
  if (!campaign.maps.empty()) {
    // `before` is the index the new map will take. Index 3 copies the section at 2, index 0 has no
    // map before it and copies the first one, and an index past the end is cut back to the last
    // map.
    CopySection(campaign.maps[before > 0 ? std::min(before, campaign.maps.size()) - 1 : 0], section);
  } else {
    section.tilesetName = "dungeon";
    section.screenWon = "won";
    section.screenLost = "lost";
  }
  // What belongs to one map alone is set again after the copy, while the rest, such as the tileset
  // and the end pictures, carries over.
  section.mapFileName = name;
  section.objective = "killer";
  section.night = section.cloudy = section.rainy = 0;
  section.orcGhost = section.trollGhost = section.orcLightenUp = section.trollLightenUp = 0;
  section.mapPicture.clear();
  section.hint.clear();  // the map before's words are not this map's
  return section;
}

std::vector<std::string> CustomMapNames(Files& files) {
  std::vector<tools::Finding> ignored;
  std::vector<std::string> names;
  for (const tools::TextItem& item : tools::ParseCustomList(files, "custom\\custom.txt", ignored).maps)
    names.push_back(item.text);
  return names;
}

// The old file is read before it is replaced, because the tilesets between the two separators are
// not passed in and would be lost. Two maps and one tileset give five lines: both maps, a
// separator, the tileset, a separator.
void WriteCustomList(Files& files, const std::vector<std::string>& names) {
  std::vector<tools::Finding> ignored;
  const tools::CustomLists lists = tools::ParseCustomList(files, "custom\\custom.txt", ignored);
  std::string text;
  for (const std::string& name : names) Line(text, name);
  Line(text, kSeparator);
  for (const tools::TextItem& item : lists.tilesets) Line(text, item.text);
  Line(text, kSeparator);
  files.WriteWholeFile("custom\\custom.txt", Bytes(text));
}

// Listing a map that is there already leaves its place and spelling alone. Taking one off removes
// each entry of that name, whatever its case.
void PublishCustomMap(Files& files, const std::string& name, bool listed) {
  std::vector<std::string> names;
  bool there = false;
  for (const std::string& known : CustomMapNames(files)) {
    there = there || SameName(known, name);
    if (listed || !SameName(known, name)) names.push_back(known);
  }
  if (listed && !there) names.push_back(name);
  WriteCustomList(files, names);
}

}  // namespace runeward::editor
