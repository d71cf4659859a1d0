#pragma once
// The campaign view: the maps of a campaign in the order they are played, with keys to
// add, insert, move, rename and remove them, to give the campaign its title, to make a
// new campaign and to open a map in the editor; and the line of text the editor asks
// for names and titles with.

#include <string>

#include "editor/editor_session.h"

namespace runeward::editor {

// Opens the campaign of the folder in the session, its view showing: map 1 behind it
// when it has one. A folder that does not exist yet asks for the title of a new
// campaign of that name.
void OpenCampaign(Game& g, Session& s, const std::string& directory);
// Opens map `index` of the session's campaign in the editor, with its section's
// settings; the map file may not exist yet.
void OpenMapOfCampaign(Game& g, Session& s, int index);
// Sets the map and its section back to how they were saved.
void DiscardChanges(Game& g, Session& s);

void HandleCampaignKeys(Game& g, Session& s);

// Asks for a line of text; the text starts as `text`.
void BeginEntry(Session& s, Entry purpose, const std::string& prompt, const std::string& text);
// Characters typed in a window.
void TypeIntoEntry(Session& s, const std::string& typed);
// Keys while a line is typed: letters and digits (Shift for capitals), Backspace, Enter
// to take it, Escape to give up.
void HandleEntryKeys(Game& g, Session& s);

// The lines of the campaign view.
std::vector<std::string> CampaignLines(const Session& s);

// The help of F1 for the panel it was pressed on.
void OpenHelp(Session& s);
std::vector<std::string> HelpText(const Session& s);
int HelpLines(const Session& s);
// As many as the panel shows at once; Up and Down scroll the rest.
int HelpLinesShown();

}  // namespace runeward::editor

namespace runeward::editor {

// From the editor's start (editor.cpp): the map file read into the session, the folder's
// tilesets found, and the error screen for a folder the editor cannot show a map of.
void LoadMapIntoSession(Game& g, Session& s, const std::string& dosPath);
void FindTilesets(Game& g, Session& s);
// A custom map's look: the tilesets of the custom list (the given one first, when there
// is one), the custom pictures of a map's end.
void CustomLook(Game& g, Session& s, const std::string& tileset);
void RequireLook(Game& g, Session& s);

}  // namespace runeward::editor
