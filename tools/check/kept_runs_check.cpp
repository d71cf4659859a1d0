/*
 * Replays each kept run of each listed campaign on the present data and records whether it still
 * ends with its score. A Game on a headless host serves only to read the campaign list and the
 * runs; each replay gets its own host and its own copy of the data. ReplayKeptRun's result then
 * goes to Describe, which words the message for the RunCheck.
 */
#include "check/kept_runs_check.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "flow/campaign_list.h"
#include "hosts/headless/kept_run_replay.h"
#include "hosts/headless/headless_host.h"
#include "platform/text.h"

namespace runeward::tools {

namespace fs = std::filesystem;

namespace {

// A scratch copy of the data for one replay, which writes its files as the game does.
struct ScratchData {
  explicit ScratchData(const fs::path& data) {
    // The clock keeps separate processes apart, and the counter keeps apart copies made within one
    // clock tick.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() /
          ("runeward-check-run-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::copy(data, dir, fs::copy_options::recursive);
  }
  ~ScratchData() {
    // A destructor must not throw, so a directory that cannot be removed is left behind silently.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

std::string Describe(const KeptRun& run, const PlaybackEnd& end) {
  std::string who = "the run of " + WithoutTrailingBlanks(run.entry.name);
  // A continued run replays from the place its campaign was left at.
  for (const auto& [campaign, place] : run.places) {
    if (campaign == run.campaign) {
      who += ", continued on map " + std::to_string(place.map) + " from " + std::to_string(place.startScore) + ",";
    }
  }
  const std::string score = std::to_string(run.entry.score);
  if (end.reached) return who + " reaches its score " + score;
  // Coming to the table with another score is told apart from ending before it, since only the
  // first has a final score worth printing.
  if (end.exit == "table") {
    return who + " no longer reaches its score " + score + ": it comes to its table with " +
           std::to_string(end.score);
  }
  return who + " no longer reaches its score " + score + ": it ends (" + end.exit + ") before its table";
}

}  // namespace

std::vector<RunCheck> CheckKeptRuns(const fs::path& dataDir) {
  HeadlessHost host;
  auto game = std::make_unique<Game>(host, dataDir);
  LoadCampaignList(*game);
  std::vector<RunCheck> checks;
  for (const CampaignEntry& entry : game->campaignList) {
    const std::string campaign = Lower(WithoutTrailingBlanks(entry.directory));
    if (campaign.empty() || campaign == "custom") continue;
    for (const KeptRun& run : KeptRuns(*game, campaign)) {
      // A fresh copy for each run keeps the files written by one replay from changing the next. It
      // lives until the end of this pass, after the replay has finished.
      ScratchData scratch(dataDir);
      const PlaybackEnd end = ReplayKeptRun(run, scratch.dir, [](std::unique_ptr<ScriptRunner> script) {
        return std::make_unique<HeadlessHost>(std::move(script));
      });
      checks.push_back(RunCheck{run.file, end.reached, Describe(run, end)});
    }
  }
  game->files.CloseAll();
  return checks;
}

}  // namespace runeward::tools
