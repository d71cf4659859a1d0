#pragma once
// The map file on disk: where it lies, reading it as the game reads it, saving it safely
// and adding it to its campaign's script.

#include <string>

#include "editor/editor_map.h"
#include "state/game.h"
#include "editor/map_findings.h"
#include "platform/files.h"

namespace runeward::editor {

// A map file named as the player gave it ("tutorial/keys.dat", DOS or '/' separators).
struct MapPlace {
  std::string dosPath;    // "tutorial\keys.dat"
  std::string directory;  // "tutorial"; empty for a file at the top of the data
  std::string name;       // "keys", the file name without ".dat"
};
MapPlace PlaceOfMap(const std::string& path);

// The rows as the game would load them (a row's leading blanks dropped, short rows padded
// with floor). A row that would then start with floor gets a wall in column 0, so that
// saving it cannot shift it; note says so. A missing file is an empty map. A file whose
// lines end in LF or CR alone is read line by line (the game would read it as one row);
// note names what was wrong with the file (line ends, rows too many or too few, short
// or long rows, starts, monsters), and `findings` gets each of those.
Grid ReadMapGrid(Files& files, const std::string& dosPath, std::string& note,
                 std::vector<MapFinding>* findings = nullptr);

// 15 rows of 30 codes, each ended by CR LF.
std::string MapFileText(const Grid& grid);
// Written beside the old file and renamed over it, so a crash leaves one of the two.
void SaveMapGrid(Files& files, const std::string& dosPath, const Grid& grid);

// The section a campaign script would get for the map with these settings (every key of
// a section: objective, tileset, the pictures, night, weather, the monsters' looks,
// music), numbered n.
std::string ScriptSection(int n, const std::string& mapName, const GameState& look);
// Adds the map as the next section of directory\local.dat (a new script when there is
// none), saved as safely as the map; gives the section's number. A map the script
// already plays is not added again: that gives minus the number of its section.
// Throws FileError.
int AddToCampaignScript(Files& files, const MapPlace& place, const GameState& look);

}  // namespace runeward::editor
