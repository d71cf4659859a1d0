#pragma once
// The settings panel (F3): how the map is played and looks, as its campaign script
// section says it (objective, night, rain, clouds, the monsters' looks), and adding the
// map to its campaign's script.

#include <string>
#include <vector>

#include "editor/editor_session.h"

namespace runeward::editor {

inline constexpr int kAddToScriptRow = 8;

// One line per row: the setting and its value.
std::vector<std::string> SettingsLines(const Game& g);
// Left (-1) or Right (+1) on a row.
void ChangeSetting(Game& g, int row, int step);
// Enter on the last row: the map becomes the next section of its campaign's script;
// the banner tells how it went.
void AddMapToCampaign(Game& g, Session& s);

}  // namespace runeward::editor
