/*
 * Turns a campaign's saved position into a small text file and back. A campaign directory is first
 * reduced to a lower-case file name, and one that does not qualify leaves every operation without
 * effect on disk. Writing goes from the game's fields through PlaceText to WritePlaceFile, and
 * reading goes from ReadWhole through ParsePlace, which accepts a file entirely or not at all. The
 * functions that act on the running game share g.campaignDir and g.runEntry, and signal the host
 * only after the folder has really changed. KeepTableEntry updates an existing file, so it needs
 * an earlier KeepCampaignPlace to have any effect there.
 */
#include "state/campaign_place.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/fnv1a.h"
#include "platform/program_exit.h"
#include "platform/files_host.h"
#include "platform/text.h"

namespace runeward {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameWidth = 8;

constexpr size_t kLongestName = 32;

// A campaign directory as a file name: the list's directories are short plain words; any
// other keeps no place.
std::optional<fs::path> PlaceFileIn(const fs::path& dir, const std::string& campaignDir) {
  // Trimming and lowering must come before the PlaceName test, which refuses blanks and capitals:
  // "CAVES   " becomes "caves" and so caves.txt.
  const std::string name = Lower(WithoutTrailingBlanks(campaignDir));
  if (dir.empty() || !PlaceName(name)) return std::nullopt;
  return dir / (name + ".txt");
}

std::optional<fs::path> PlaceFile(const Game& g, const std::string& campaignDir) {
  return PlaceFileIn(g.placesDir, campaignDir);
}

// Puts the file in place whole (beside it, then renamed over it); a place that cannot be
// kept costs the player nothing but the place, so a failure is only reported.
bool WritePlaceFile(const fs::path& target, const std::string& text) {
  try {
    std::error_code ignored;
    fs::create_directories(target.parent_path(), ignored);
    host_files::NewFile file = host_files::CreateBeside(target, target.filename().string());
    if (std::fwrite(text.data(), 1, text.size(), file.file) != text.size()) {
      // Giving up the new file and throwing skips PutInPlace, so a short write does not replace an
      // earlier place.
      host_files::Discard(file.file, file.path);
      throw FileError("Disk full", target.string());
    }
    host_files::PutInPlace(file.file, file.path, target, target.filename().string());
  } catch (const FileError& e) {
    std::fprintf(stderr, "runeward: the campaign's place is not kept: %s\n", e.what());
    return false;
  }
  return true;
}

// No control characters: what the file holds on a line reads back as the same line.
bool Plain(const std::string& text) {
  // The cast matters where char is signed: a byte above 127 would otherwise be negative, count as
  // less than 32 and be refused.
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// The player's folder has changed, for a host that saves its files elsewhere (the page).
void Changed(Game& g) {
  if (g.files.afterChange) g.files.afterChange();
}

}  // namespace

// Letting no dot, slash or blank through keeps name + ".txt" a single file directly inside the
// places folder.
bool PlaceName(const std::string& campaign) {
  if (campaign.empty() || campaign.size() > kLongestName) return false;
  return std::all_of(campaign.begin(), campaign.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string PlaceText(const CampaignPlace& place) {
  std::string text =
      "# Runeward: where a campaign was left; R on the campaign selector continues it\n"
      "map " + std::to_string(place.map) + "\nscore " + std::to_string(place.startScore) +
      "\nfiles " + place.files + "\n";
  if (place.entry) {
    // The name goes last because it may contain blanks; ParsePlace takes everything after the
    // score's blank as the name.
    text += "entry " + std::to_string(place.entry->score) + " " + place.entry->name + "\n";
  }
  return text;
}

// One bad line or unknown key rejects the whole text. "map" and "score" are required, "files" and
// "entry" may be absent, and a repeated key overrides the earlier one.
std::optional<CampaignPlace> ParsePlace(const std::string& text) {
  CampaignPlace place;
  bool haveMap = false, haveScore = false;
  std::istringstream lines(text);
  auto number = [](const std::string& word, int16_t& into) {
    // Six characters are enough for "-32768" and keep stoi within int. "70000" passes here but
    // fails the range test, and "12x" fails because stoi uses only two of its three characters.
    if (word.empty() || word.size() > 6) return false;
    size_t used = 0;
    try {
      const int value = std::stoi(word, &used);
      if (used != word.size() || value < -32768 || value > 32767) return false;
      into = static_cast<int16_t>(value);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  };
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find(' ');
    const std::string key = line.substr(0, blank);
    // Without the npos test, npos + 1 would wrap to 0 and a line with no blank would become its
    // own value.
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "map") {
      if (!number(rest, place.map) || place.map < 1) return std::nullopt;
      haveMap = true;
    } else if (key == "score") {
      if (!number(rest, place.startScore)) return std::nullopt;
      haveScore = true;
    } else if (key == "files") {
      if (!Plain(rest)) return std::nullopt;
      place.files = rest;
    } else if (key == "entry") {
      // Splitting at the first blank only keeps the name's padding: "120 BOB     " gives score 120
      // and the eight characters "BOB     ".
      const size_t split = rest.find(' ');
      KeptEntry entry;
      if (split == std::string::npos || !number(rest.substr(0, split), entry.score)) return std::nullopt;
      entry.name = rest.substr(split + 1);
      if (entry.name.size() != kNameWidth || !Plain(entry.name)) return std::nullopt;
      place.entry = entry;
    } else {
      return std::nullopt;
    }
  }
  if (!haveMap || !haveScore) return std::nullopt;
  return place;
}

// Hashes each .dat file's lower-case name and bytes. With no files it still returns 16 digits, the
// hash of empty input.
std::string CampaignFingerprint(const Game& g, const std::string& campaignDir) {
  std::vector<std::pair<std::string, fs::path>> files;
  try {
    const fs::path dir = g.files.HostPath(WithoutTrailingBlanks(campaignDir));
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".dat" &&
          entry.is_regular_file(error)) {
        files.push_back({Lower(name), entry.path()});
      }
    }
  } catch (const std::exception&) {
    // No readable directory: the fingerprint of no files.
  }
  // Directory order is unspecified, so sorting is what makes the same files give the same
  // fingerprint each time.
  std::sort(files.begin(), files.end());
  std::string all;
  for (const auto& [name, path] : files) {
    all += name;
    // The zero byte marks where a name ends and its contents begin, so "a.dat" holding "b" differs
    // from a shifted split of the same characters.
    all += '\0';
    all += ReadWhole(path);
    all += '\0';
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(
                    Fnv1a64(std::span(reinterpret_cast<const uint8_t*>(all.data()), all.size()))));
  return hex;
}

std::optional<CampaignPlace> KeptPlace(const Game& g, const std::string& campaignDir) {
  const std::optional<fs::path> file = PlaceFile(g, campaignDir);
  std::error_code error;
  if (!file || !fs::is_regular_file(*file, error)) return std::nullopt;
  return ParsePlace(ReadWhole(*file));
}

CampaignPlaces AllKeptPlaces(const Game& g) {
  CampaignPlaces places;
  if (g.placesDir.empty()) return places;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(g.placesDir, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".txt") continue;
    const std::string campaign = name.substr(0, name.size() - 4);
    // File names are not lowered here, so one with capitals is skipped; KeptPlace would look for
    // the lower-case name instead.
    if (!PlaceName(campaign)) continue;
    if (std::optional<CampaignPlace> place = KeptPlace(g, campaign)) places.push_back({campaign, *place});
  }
  // Compares names only, since CampaignPlace defines equality but no ordering.
  std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return places;
}

bool PutPlace(const fs::path& placesDir, const std::string& campaign, const CampaignPlace& place) {
  const std::optional<fs::path> file = PlaceFileIn(placesDir, campaign);
  return file && WritePlaceFile(*file, PlaceText(place));
}

void KeepCampaignPlace(Game& g) {
  const std::optional<fs::path> file = PlaceFile(g, g.campaignDir);
  if (!file) return;
  // Passing g.runEntry along carries an entry made earlier in the run into the new map's place.
  const CampaignPlace place{g.mapNumber, g.mapStartScore, CampaignFingerprint(g, g.campaignDir), g.runEntry};
  if (WritePlaceFile(*file, PlaceText(place))) Changed(g);
}

void KeepTableEntry(Game& g, const KeptEntry& entry) {
  // Set before the early returns, so the run remembers its entry even when no file can hold it.
  g.runEntry = entry;
  const std::optional<fs::path> file = PlaceFile(g, g.campaignDir);
  if (!file) return;
  std::optional<CampaignPlace> place = KeptPlace(g, g.campaignDir);
  if (!place) return;  // the campaign came to its end: nothing to continue
  // Only the entry is replaced; map, starting score and fingerprint stay as read from the file.
  place->entry = entry;
  if (WritePlaceFile(*file, PlaceText(*place))) Changed(g);
}

void ForgetCampaignPlace(Game& g) {
  const std::optional<fs::path> file = PlaceFile(g, g.campaignDir);
  std::error_code ignored;
  // remove returns false when there was no file, so the host is not notified for nothing.
  if (file && fs::remove(*file, ignored)) Changed(g);
}

}  // namespace runeward
