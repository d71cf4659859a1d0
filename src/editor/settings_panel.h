#pragma once
// The settings panel (F3): every key of the map's section in its campaign's script
// (objective, tileset, the pictures of a won and a lost map, night, rain, clouds, the
// monsters' looks, the map picture, the music), and adding the map to its campaign; for
// a custom map the settings its player picks, for test plays, and its place in the list
// of custom.txt.

#include <string>
#include <vector>

#include "editor/editor_session.h"

namespace runeward::editor {

// One line per row: the setting and its value; the last row adds the map to its
// campaign, or lists a custom map.
std::vector<std::string> SettingsLines(const Game& g, const Session& s);
int SettingsRows(const Game& g, const Session& s);
// Left (-1) or Right (+1) on a row.
void ChangeSetting(Game& g, Session& s, int row, int step);
// Enter on a row: on the last, the map becomes the next section of its campaign's script
// (saved with the map at once), or a custom map is listed or taken off the list.
void EnterOnSetting(Game& g, Session& s, int row);

}  // namespace runeward::editor
