#pragma once
// What the map checker finds in the map being edited, for the editor's findings list.

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_map.h"
#include "state/game.h"
#include "platform/files.h"

namespace runeward::editor {

struct MapFinding {
  std::string message;
  std::optional<Cell> cell;  // the cell it is about, when it is about one
  bool error = false;        // the map cannot be played or won as it is
};

// file: the map's name in the messages; objective: a word of the campaign script (empty
// for a custom map, which must be winnable for one of the objectives its player picks).
std::vector<MapFinding> FindProblems(const std::string& file, const Grid& grid,
                                     const std::string& objective);

// What the game would stop on in the map's section: a tileset, a picture of a won or
// lost map or a map picture that the folder lacks, an objective the game does not know.
std::vector<MapFinding> SectionFindings(Files& files, const std::string& directory, const GameState& section);

// What the checker finds in the folder's script as it is saved (keys it does not know,
// sections out of order or never closed), each with its line.
std::vector<MapFinding> ScriptFindings(Files& files, const std::string& directory);

}  // namespace runeward::editor
