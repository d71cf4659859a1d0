/*
 * Turns a map file into the editor's grid and back, and appends a map's section to a campaign
 * script. PlaceOfMap splits the player's path into the folder and name that AddToCampaignScript
 * works with. ReadMapGrid repairs what it reads in memory and reports the repairs through note and
 * findings; the disk keeps the old bytes until SaveMapGrid writes the text from MapFileText.
 * AddToCampaignScript rewrites the whole script, with the text from ScriptSection at its end.
 */
#include "editor/map_file.h"

#include <vector>

#include "campaign/campaign_files.h"
#include "editor/campaign_doc.h"
#include "campaign/game_files.h"
#include "platform/text.h"

namespace runeward::editor {

namespace {

constexpr char kWallCode = 'w';

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

}  // namespace

// The last dot is looked for in the file part alone, so a dot in a folder name does no harm:
// "my.maps/a.b.dat" gives directory "my.maps" and name "a.b". A name without a dot is kept whole.
MapPlace PlaceOfMap(const std::string& path) {
  MapPlace place;
  place.dosPath = path;
  for (char& c : place.dosPath) {
    if (c == '/') c = '\\';
  }
  const size_t slash = place.dosPath.rfind('\\');
  place.directory = slash == std::string::npos ? "" : place.dosPath.substr(0, slash);
  std::string file = slash == std::string::npos ? place.dosPath : place.dosPath.substr(slash + 1);
  const size_t dot = file.rfind('.');
  place.name = dot == std::string::npos ? file : file.substr(0, dot);
  return place;
}

Grid ReadMapGrid(Files& files, const std::string& dosPath, std::string& note,
                 std::vector<MapFinding>* findings) {
  if (files.FileExists(dosPath) == 0) {
    note = "A new map";
    return EmptyGrid();
  }
  std::vector<std::string> problems;
  const std::string bytes = tools::FileBytes(files, dosPath);
  // The lines as a person wrote them, whatever ends them.
  std::vector<std::string> lines;
  // One LF or CR standing alone anywhere sets this, and the whole file is then read from lines
  // instead of by ParseMapFile.
  bool bareEnds = false;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one line end: at the CR this is true and the LF is stepped over.
      // Without that step the LF would count as a second, bare end.
      const bool dos = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
      if (!dos) bareEnds = true;
      if (dos) ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A last line without a line end still counts as a row, but an end at the very end of the file
  // adds no empty one.
  if (!line.empty()) lines.push_back(line);

  Grid grid;
  if (bareEnds) {
    problems.push_back("Its lines end in LF or CR alone; read line by line and saved with CR LF");
    for (int y = 0; y < kMapHeight; ++y) {
      // Rows past the end of the file become empty here and are padded to floor below, so the grid
      // gets all its rows however short the file is.
      std::string row = y < static_cast<int>(lines.size()) ? lines[y] : std::string();
      const size_t first = row.find_first_not_of(' ');
      row = first == std::string::npos ? std::string() : row.substr(first);
      grid[y] = FixedWidth(row, kMapWidth);
    }
  } else {
    std::vector<tools::Finding> ignored;
    const tools::MapRows rows = tools::ParseMapFile(files, dosPath, ignored);
    for (int y = 0; y < kMapHeight; ++y) grid[y] = rows[y];
  }
  if (lines.size() != kMapHeight) {
    problems.push_back("It has " + std::to_string(lines.size()) + " rows, not 15" +
                       (lines.size() > kMapHeight ? "; the rows after 15 are dropped" : "; floor added"));
  }
  int shortRows = 0, longRows = 0;
  // Measured on the lines as split above, leading blanks included, and not on the grid, whose rows
  // have already been brought to width.
  for (size_t y = 0; y < lines.size() && y < kMapHeight; ++y) {
    shortRows += lines[y].size() < kMapWidth ? 1 : 0;
    longRows += lines[y].size() > kMapWidth ? 1 : 0;
  }
  if (shortRows > 0) problems.push_back(std::to_string(shortRows) + " rows are short of 30 cells; floor added");
  if (longRows > 0) problems.push_back(std::to_string(longRows) + " rows are longer than 30 cells; cut");
  bool walled = false;
  for (int y = 0; y < kMapHeight; ++y) {
    if (grid[y][0] == ' ') {
      grid[y][0] = kWallCode;
      walled = true;
    }
  }
  if (walled) problems.push_back("Rows starting with floor took a wall");
  // Counted in the repaired grid, so starts and monsters in dropped rows or cut-off cells do not
  // count.
  if (const int starts = CountCode(grid, '*'); starts != 1) {
    problems.push_back(std::to_string(starts) + " hero starts; the game wants one");
  }
  if (const int monsters = CountMonsters(grid); monsters > kMaxMonsters) {
    problems.push_back(std::to_string(monsters) + " monsters; the game takes 20 at most");
  }
  if (findings) {
    for (const std::string& p : problems) findings->push_back({p, std::nullopt, true});
  }
  if (!problems.empty()) {
    // The note has room for the first problem and a count: three problems give the first one, then
    // ". And 2 more: see F4". With no problem note is left as the caller passed it.
    note = problems.front();
    if (problems.size() > 1) note += ". And " + std::to_string(problems.size() - 1) + " more: see F4";
  }
  return grid;
}

std::string MapFileText(const Grid& grid) {
  std::string text;
  for (const std::string& row : grid) Line(text, row);
  return text;
}

void SaveMapGrid(Files& files, const std::string& dosPath, const Grid& grid) {
  files.WriteWholeFile(dosPath, Bytes(MapFileText(grid)));
}

std::string ScriptSection(int n, const std::string& mapName, const GameState& look) {
  Section section;
  CopySection(look, section);
  // Set after the copy, so that the section carries mapName whatever map name came with the
  // settings.
  section.mapFileName = mapName;
  return SectionText(n, section);
}

int AddToCampaignScript(Files& files, const MapPlace& place, const GameState& look) {
  const std::string script = place.directory + "\\local.dat";
  std::string text;
  int sections = 0;
  if (files.FileExists(script) == 1) {
    std::vector<tools::Finding> ignored;
    const auto maps = tools::ParseCampaignScript(files, script, ignored);
    sections = static_cast<int>(maps.size());
    for (const tools::MapSettings& map : maps) {
      // Names are compared without case or trailing blanks, so "KEYS " in the script matches
      // "keys". The script is left unwritten then.
      if (Lower(WithoutTrailingBlanks(map.mapFileName)) == Lower(place.name)) return -map.mapNumber;
    }
    files.OpenBinaryForReading(1, script);
    const std::vector<uint8_t> bytes = files.ReadBytes(1, static_cast<size_t>(files.FileLength(1)));
    files.Close(1);
    text.assign(bytes.begin(), bytes.end());
    // A script whose last line is not ended gets CR LF first; otherwise the new section would
    // begin on the end of that line.
    if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
  }
  text += ScriptSection(sections + 1, place.name, look);
  files.WriteWholeFile(script, Bytes(text));
  // Numbered by the count of sections parsed: a script with three gets section 4, and a new script
  // gets section 1.
  return sections + 1;
}

}  // namespace runeward::editor
