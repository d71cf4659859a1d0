#pragma once
// Campaigns played over several sittings. Whenever a map of a campaign begins, the
// place is kept in the player's folder (Game::placesDir): the map's number, the score
// it began with, a fingerprint of the campaign's files, and the table entry the run made
// when it was last left, if it made one. Leaving with Escape, closing the window or a
// crash all leave it there; the selector's R continues from the start of that map. A
// campaign played to its end forgets its place.
//
// A place file, one per campaign, "CAMPAIGN.txt":
//   # Runeward: where a campaign was left ...
//   map 3
//   score 120
//   files 0123456789abcdef
//   entry 120 NAME            (optional: the score and the 8-character name)
// A file that cannot be read as one is no place.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "state/game.h"

namespace runeward {

// The bytes of a file of the host's, "" when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path);

// The place as its file holds it, and the file of a place read back.
std::string PlaceText(const CampaignPlace& place);
std::optional<CampaignPlace> ParsePlace(const std::string& text);

// The fingerprint of a campaign's script and maps (every .dat file of its directory) as
// 16 hex digits; it changes when any of them does.
std::string CampaignFingerprint(const Game& g, const std::string& campaignDir);

// The kept place of a campaign (directory as in the campaign list, any case), if the
// player's folder holds one.
std::optional<CampaignPlace> KeptPlace(const Game& g, const std::string& campaignDir);
// Every place the player's folder holds, by campaign, in the order of their names.
CampaignPlaces AllKeptPlaces(const Game& g);
// A campaign directory that can keep a place: a short plain word (a-z, 0-9, _ and -).
bool PlaceName(const std::string& campaign);
// Puts a campaign's place into a folder of places, whole (a kept run's places, laid out
// for its replay). False when it could not be written.
bool PutPlace(const std::filesystem::path& placesDir, const std::string& campaign, const CampaignPlace& place);
// The map that has just begun is the place of the campaign being played.
void KeepCampaignPlace(Game& g);
// The run being played made this table entry when it was left: keep it with the place.
void KeepTableEntry(Game& g, const KeptEntry& entry);
// The campaign being played has come to its end. The run's earlier entry stays known
// (Game::runEntry) for the table that follows.
void ForgetCampaignPlace(Game& g);

}  // namespace runeward
