#pragma once
// The game's data files as the tools see them: the campaign list, the campaign script,
// the custom-map list, map files and high-score tables. Each parser reads its file from
// the data directory with the game's own reader and reports what would go wrong in the
// game as findings.

#include <array>
#include <string>
#include <vector>

#include "campaign/game_files.h"
#include "state/game.h"
#include "state/map_grid.h"
#include "platform/files.h"

namespace runeward::tools {

enum class Severity { kError, kWarning };

struct Finding {
  std::string file;
  int line = 0;  // 0 when the finding concerns the whole file
  std::string message;
  int column = 0;  // 1 for the first character of the line; 0 when it concerns the whole line
  Severity severity = Severity::kError;  // a warning points at what may be meant so
};

// "file:line:column: message", "file:line: message" without a column, "file: message"
// without a line; a warning's message begins with "warning: ".
std::string FormatFinding(const Finding& finding);

// Lines ending in LF without CR (the game's reader needs CR LF): one finding per file,
// naming the first such line.
void CheckLineEnds(const std::string& file, const std::string& bytes, std::vector<Finding>& out);

struct CampaignEntry {
  std::string directory;  // as written, at most 8 characters kept
  std::string title;      // as written, at most 24 characters kept
  int line = 0;
};

std::vector<CampaignEntry> ParseCampaignList(Files& files, const std::string& dosPath,
                                             std::vector<Finding>& out);

// One item of a section as it is written: a key the game knows, by its name in lower
// case, or any other item as it stands (a key of a newer game, which the game passes over).
struct SectionEntry {
  std::string key;   // empty for an item that is no key
  std::string text;  // that item
  int line = 0;
};

// The settings of one map (mapNumber) after its section has been read, with what it
// keeps from the map before, in the fields of the game's state that the game reads them
// into.
struct MapSettings : GameState {
  int line = 0;  // line of the opening item
  int hintLine = 0;  // line of the hint's text, 0 without a hint
  std::vector<SectionEntry> items;  // the section's keys and other items, in their order
};

// The maps a campaign plays, map 1 on, as far as the sections follow one another.
std::vector<MapSettings> ParseCampaignScript(Files& files, const std::string& dosPath,
                                             std::vector<Finding>& out);

extern const std::array<const char*, 7> kObjectives;

struct CustomLists {
  std::vector<TextItem> maps;      // before the separator
  std::vector<TextItem> tilesets;  // before the closing line
};

CustomLists ParseCustomList(Files& files, const std::string& dosPath, std::vector<Finding>& out);

// A map as the game loads it: 15 rows of 30 codes, short rows padded with blanks.
using MapRows = std::array<std::string, kMapHeight>;

// Reads a map file by the item rules and reports rows that the rules would change
// (a comma or a leading blank or quote in a row, a row longer than 30 cells, too few rows).
MapRows ParseMapFile(Files& files, const std::string& dosPath, std::vector<Finding>& out);

struct HighScore {
  std::string name;  // 8 characters
  int score = 0;
};

std::vector<HighScore> ParseHighScores(Files& files, const std::string& dosPath,
                                       std::vector<Finding>& out);

}  // namespace runeward::tools
