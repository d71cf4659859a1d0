#pragma once
// A campaign as the editor holds it: its folder, its title in the campaign list and the
// sections of its script in the order they are played. Loaded from and saved to the
// data directory; every section the editor writes names every key, so a map plays the
// same whatever the map before it left behind.

#include <string>
#include <vector>

#include "campaign/campaign_files.h"
#include "state/game.h"
#include "platform/files.h"

namespace runeward::editor {

// The settings of one map as its section holds them (the script's fields of the state),
// with the keys and other items of the section as it was read, in their order: written
// again, a key stays where it stood and an item the editor does not know is kept.
struct Section : GameState {
  std::vector<tools::SectionEntry> items;
};

struct Campaign {
  std::string directory;  // "mycamp", as the campaign list names it
  std::string title;
  std::vector<Section> maps;  // map 1 first
  // Map files to move when the campaign is saved: from, to (base names).
  std::vector<std::pair<std::string, std::string>> renames;

  bool operator==(const Campaign& other) const;
  // The custom maps, as custom\custom.txt lists them: their names are all it keeps.
  bool IsCustom() const;
};

// A section, complete: the file, tileset, objective and both end pictures always (a
// section without one would keep the map before's), the night, weather, looks, map
// picture, music and hint when they are set. Numbered n. The keys the section was read
// with keep their places, and so do the items that are no key; the others follow.
std::string SectionText(int n, const Section& section);
std::string ScriptText(const std::vector<Section>& maps);
// Whether two sections say the same.
bool SameSection(const GameState& a, const GameState& b);
// The script's fields of `from` copied into `to`.
void CopySection(const GameState& from, GameState& to);

// The folder's title from global.dat and its sections from local.dat (none without one).
Campaign LoadCampaign(Files& files, const std::string& directory);
// Moves renamed map files, writes local.dat and the title's line of global.dat, each
// beside the old file and renamed over it. Throws FileError.
void SaveCampaign(Files& files, Campaign& campaign);

// What is wrong with a name for a campaign folder or a map file (empty: nothing):
// 1 to 8 letters, digits, '-' or '_'.
std::string NameProblem(const std::string& name);
// What is wrong with a campaign title (empty: nothing): 1 to 24 characters the font
// draws, no comma.
std::string TitleProblem(const std::string& title);

// Makes a new campaign: its folder with the editor's own pictures (the frame, the
// pictures of a won and a lost map, the high-score screen and the tilesets, all for the
// author to replace), an empty high-score table and its line in global.dat. Throws
// FileError; refuses (with the reason) a folder that exists or a full campaign list.
std::string CreateCampaign(Files& files, const std::string& directory, const std::string& title);

// Saves the campaign as a new one in another folder: every file of its folder copied,
// its script and its own line in global.dat written there (the old campaign stays as it
// was saved). Refuses as CreateCampaign does; throws FileError.
std::string CopyCampaign(Files& files, Campaign& campaign, const std::string& directory);

// The section a new map gets: the look of the map before it (or the defaults of a new
// campaign), its own file name, killer, no weather.
Section NewSection(const Campaign& campaign, size_t before, const std::string& name);

// The names listed in custom\custom.txt before its separator.
std::vector<std::string> CustomMapNames(Files& files);
// custom.txt listing the maps, its tilesets kept; throws FileError.
void WriteCustomList(Files& files, const std::vector<std::string>& names);
// Adds the map to the list of custom.txt (or takes it off); throws FileError.
void PublishCustomMap(Files& files, const std::string& name, bool listed);

}  // namespace runeward::editor
