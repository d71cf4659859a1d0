#pragma once
// The map editor: a map of the game painted with the game's own tiles, shown as play
// shows it, tried at once with the game's own play loop and saved safely.

#include <string>

#include "state/game.h"

namespace runeward::editor {

// The editor as the program: the game's start-up without the intro, then the editor on
// the map file (a path inside the data directory, DOS or '/' separators; a missing file
// is a new map). Returns when the player leaves it.
void EditMapFile(Game& g, const std::string& path);
// The campaign view of a campaign's folder (a folder that does not exist yet asks for
// the new campaign's title first).
void EditCampaign(Game& g, const std::string& directory);

}  // namespace runeward::editor

namespace runeward {
using editor::EditMapFile;
// The custom-map setup's E: edits custom\MAP.dat with the tileset chosen there; the
// game's state is as it was afterwards.
void EditCustomMap(Game& g, const std::string& map, const std::string& tileset);
// The selector's E: the campaign view of the chosen campaign; the game's state is as it
// was afterwards.
void EditCampaignOfSelector(Game& g, const std::string& directory);
}  // namespace runeward
