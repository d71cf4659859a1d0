#pragma once
// The editor's keys and mouse: read from the key-state table and the host's pointer as
// the game reads its keys, and turned into edits, moves and panels.

#include "editor/editor_session.h"

namespace runeward::editor {

// Whether anything has happened since the input was last handled, or a held key is
// due to repeat.
bool InputWaiting(const Game& g, const Session& s);
// Handles what has happened and remembers the input as it is now.
void HandleInput(Game& g, Session& s);
// Saves the map, and the campaign's script with its section when it has one (or the
// custom list, for a custom map); false (and the banner says why) when it could not be
// written.
bool SaveMap(Game& g, Session& s);
// The settings in the game's state put into the map's section.
void SyncSection(const Game& g, Session& s);
// The count of the checker's findings, found again when the map or its section changed.
void RecountFindings(Game& g, Session& s);
// What the checker finds in the map, its section's settings and its file.
std::vector<MapFinding> FindingsOfMap(Game& g, const Session& s);

}  // namespace runeward::editor
