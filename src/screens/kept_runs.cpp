/*
 * Turns a run into text with a header of "#" lines and reads it back, then uses that to keep the
 * run files of a campaign directory in step with its score table. The files themselves are the
 * only index: each lookup scans the directory and parses every matching file again. After a table
 * is saved, runs without a row are removed first and the new run is written last, so it cannot be
 * weighed against the rows.
 */
#include "screens/kept_runs.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "state/campaign_place.h"
#include "platform/text.h"

namespace runeward {

namespace fs = std::filesystem;

namespace {

constexpr size_t kNameWidth = 8;
constexpr const char* kTitle = "# A Runeward run kept beside its campaign's high-score table (W there plays it)\n";

bool IsRunFileName(const std::string& name) {
  const std::string lower = Lower(name);
  // "run00001.txt" is 3 + 5 + 4 = 12 characters; testing the length first keeps the later
  // positions inside the string.
  if (lower.size() != 12 || lower.compare(0, 3, "run") != 0 || lower.compare(8, 4, ".txt") != 0) return false;
  return std::all_of(lower.begin() + 3, lower.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

std::string CampaignOf(const std::string& campaignDir) { return Lower(WithoutTrailingBlanks(campaignDir)); }

}  // namespace

// The score comes before the name, so that the first space ends the number and the name keeps its
// padding blanks.
std::string KeptRunText(const KeptRun& run) {
  std::string text = std::string(kTitle) + "# campaign " + run.campaign + "\n# entry " +
                     std::to_string(run.entry.score) + " " + run.entry.name + "\n# table " +
                     std::to_string(run.table) + "\n";
  for (const auto& [campaign, place] : run.places) {
    std::istringstream lines(PlaceText(place));
    for (std::string line; std::getline(lines, line);) {
      // The prefix keeps each place line in the header: "map 3" for tiny becomes "# place tiny map
      // 3".
      if (!line.empty() && line[0] != '#') text += "# place " + campaign + " " + line + "\n";
    }
  }
  return text + run.script;
}

std::optional<KeptRun> ParseKeptRun(const std::string& text) {
  KeptRun run;
  bool haveCampaign = false, haveEntry = false, haveTable = false;
  std::vector<std::pair<std::string, std::string>> placeLines;  // by campaign, as met
  std::istringstream lines(text);
  // Reading stops at the first line without "#", so script lines after it are never taken for
  // header fields.
  for (std::string line; std::getline(lines, line) && line.rfind("#", 0) == 0;) {
    // A carriage return left on would make the name nine characters long and refuse the entry.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      if (line.rfind("# campaign ", 0) == 0) {
        run.campaign = line.substr(11);
        haveCampaign = !run.campaign.empty();
      } else if (line.rfind("# entry ", 0) == 0) {
        const std::string rest = line.substr(8);
        const size_t split = rest.find(' ');
        size_t used = 0;
        const int score = std::stoi(rest.substr(0, split), &used);
        // For "440 Bob" the split and the digits used are both 3; "44x Bob" uses 2 of 3 and is
        // refused. The range check protects the cast to int16_t.
        if (split == std::string::npos || used != split || score < -32768 || score > 32767) return std::nullopt;
        run.entry = KeptEntry{rest.substr(split + 1), static_cast<int16_t>(score)};
        haveEntry = run.entry.name.size() == kNameWidth;
      } else if (line.rfind("# table ", 0) == 0) {
        size_t used = 0;
        run.table = std::stoi(line.substr(8), &used);
        haveTable = used == line.size() - 8 && run.table >= 1;
      } else if (line.rfind("# place ", 0) == 0) {
        const std::string rest = line.substr(8);
        const size_t split = rest.find(' ');
        const std::string campaign = rest.substr(0, split);
        if (split == std::string::npos || !PlaceName(campaign)) return std::nullopt;
        // Lines of one campaign are joined in the order met, even when another campaign's lines
        // stand between them.
        auto it = std::find_if(placeLines.begin(), placeLines.end(),
                               [&](const auto& p) { return p.first == campaign; });
        if (it == placeLines.end()) it = placeLines.insert(placeLines.end(), {campaign, ""});
        it->second += rest.substr(split + 1) + "\n";
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (!haveCampaign || !haveEntry || !haveTable) return std::nullopt;
  for (const auto& [campaign, placeText] : placeLines) {
    std::optional<CampaignPlace> place = ParsePlace(placeText);
    // One unreadable place refuses the whole run, as its replay depends on all of them.
    if (!place) return std::nullopt;
    run.places.push_back({campaign, std::move(*place)});
  }
  // The script is the whole text, header included, not just what follows the header.
  run.script = text;
  return run;
}

std::vector<KeptRun> KeptRuns(const Game& g, const std::string& campaignDir) {
  const std::string campaign = CampaignOf(campaignDir);
  std::vector<std::string> names;
  try {
    std::error_code error;
    // The error code covers only opening the directory; stepping through it can still throw, which
    // the catch turns into an empty list.
    for (const fs::directory_entry& entry : fs::directory_iterator(g.files.HostPath(campaign), error)) {
      const std::string name = entry.path().filename().string();
      if (IsRunFileName(name) && entry.is_regular_file(error)) names.push_back(name);
    }
  } catch (const std::exception&) {
    return {};  // no readable campaign directory: no runs
  }
  // Directory order is unspecified; sorting lets RunOfEntry give the same file each time when
  // several runs share an entry.
  std::sort(names.begin(), names.end());
  std::vector<KeptRun> runs;
  for (const std::string& name : names) {
    if (std::optional<KeptRun> run = ParseKeptRun(ReadWhole(g.files.HostPath(campaign) / name))) {
      run->file = campaign + "\\" + name;
      runs.push_back(std::move(*run));
    }
  }
  return runs;
}

std::optional<KeptRun> RunOfEntry(const Game& g, const KeptEntry& entry) {
  for (KeptRun& run : KeptRuns(g, g.campaignDir)) {
    if (run.entry == entry && run.campaign == CampaignOf(g.campaignDir)) return std::move(run);
  }
  return std::nullopt;
}

std::optional<std::string> RecordingAtTable(Game& g) {
  if (!g.runRecording) return std::nullopt;
  return g.runRecording();
}

void KeepRunOfEntry(Game& g, const std::optional<std::string>& recording, const KeptEntry& entry,
                    std::span<const KeptEntry> table) {
  const std::vector<KeptRun> runs = KeptRuns(g, g.campaignDir);
  // Runs whose entries the table no longer holds go (entries of the same name and score
  // count as many times as the table holds them).
  std::vector<KeptEntry> left(table.begin(), table.end());
  // With two equal rows, one being the new entry, a single older run of that name and score stays
  // and a second is removed.
  auto it = std::find(left.begin(), left.end(), entry);
  if (it != left.end()) left.erase(it);  // the new entry's own run follows
  bool removed = false;
  for (const KeptRun& run : runs) {
    auto held = std::find(left.begin(), left.end(), run.entry);
    if (held != left.end()) {
      left.erase(held);
    } else {
      std::error_code ignored;
      // The removal stands left of ||, so it is still carried out once removed is true.
      removed = fs::remove(g.files.HostPath(run.file), ignored) || removed;
    }
  }
  // Files removed directly do not pass through g.files, so the change is announced here, once for
  // all of them.
  if (removed && g.files.afterChange) g.files.afterChange();
  if (!recording) return;
  // The new run under the first number no file has.
  for (int n = 1; n < 100000; ++n) {
    // Five digits match what IsRunFileName accepts, hence the limit of 99999. Numbers freed by
    // removal are used again, so a higher number need not mean a later run.
    char name[16];
    std::snprintf(name, sizeof name, "run%05d.txt", n);
    const std::string dosPath = CampaignOf(g.campaignDir) + "\\" + name;
    if (fs::exists(g.files.HostPath(dosPath))) continue;
    // tablesShown already counts the current table, so the replay knows which one to end at.
    const KeptRun run{dosPath, CampaignOf(g.campaignDir), entry, g.tablesShown, *recording,
                      g.sessionPlaces.value_or(CampaignPlaces{})};
    const std::string text = KeptRunText(run);
    g.files.WriteWholeFile(dosPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return;
  }
}

}  // namespace runeward
