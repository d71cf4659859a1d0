/*
 * Replays a kept run as a fresh game on a headless host and judges whether it comes to its table
 * with the kept score. ReplayKeptRun parses the script, puts the run's places in a scratch folder
 * and starts the game with the script's seed. Its high-score callback stops the game by throwing
 * ProgramExit, and a frame limit stops a run that never gets there. WatchKeptRun does the same
 * through a PlaybackHost, then restores the caller's picture.
 */
#include "hosts/headless/kept_run_replay.h"

#include <atomic>

#include "flow/run_to_end.h"
#include "hosts/headless/playback_host.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "platform/files_host.h"
#include "state/campaign_place.h"
#include "program/input_script.h"

namespace runeward {

namespace fs = std::filesystem;

namespace {

// A replay that has not come to its table this long after the frames it was recorded
// over (a minute of play) never will.
constexpr int64_t kReplayMarginFrames = 70 * 60;

std::string CampaignOf(const std::string& campaignDir) { return Lower(WithoutTrailingBlanks(campaignDir)); }

// The frames the recording plays over: the sum of its "frames N".
int64_t RecordedFrames(const std::vector<ScriptCommand>& commands) {
  int64_t frames = 0;
  for (const ScriptCommand& c : commands) {
    if (c.kind == ScriptCommand::Kind::kFrames) frames += c.value;
  }
  return frames;
}

// A folder of its own for the places a continued run replays from, removed after it.
struct ScratchPlaces {
  explicit ScratchPlaces(const CampaignPlaces& places) {
    if (places.empty()) return;
    static std::atomic<int> made{0};
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error) {
      ready = false;
      return;
    }
    // The process number and the counter keep replays that run at the same time out of each
    // other's folders; anything left under a reused name is removed first.
    dir = temp / ("runeward-places-" + std::to_string(host_files::ThisProcess()) + "-" + std::to_string(++made));
    fs::remove_all(dir, error);
    // PutPlace stands before the && so that the remaining places are still put after one has
    // failed.
    for (const auto& [campaign, place] : places) ready = PutPlace(dir, campaign, place) && ready;
  }
  ~ScratchPlaces() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
  fs::path dir;
  bool ready = true;
};

}  // namespace

PlaybackEnd ReplayKeptRun(const KeptRun& run, const fs::path& dataDir, const ReplayHostMaker& makeHost,
                          audio::AudioSink* audio) {
  std::vector<ScriptCommand> commands;
  try {
    commands = ParseScript(run.script);
  } catch (const ScriptError& e) {
    return PlaybackEnd{false, 0, std::string("bad-script: ") + e.what()};
  }
  const ScratchPlaces places(run.places);
  if (!places.ready) return PlaybackEnd{false, 0, "no-places"};
  // The seed and the frame count must be read before the commands are moved into the runner.
  const std::optional<double> seed = ScriptSeed(commands);
  const int64_t frames = RecordedFrames(commands);
  std::unique_ptr<HeadlessHost> host = makeHost(std::make_unique<ScriptRunner>(std::move(commands)));
  // A recording of 700 frames is cut off at 4,900.
  host->maxFrames = frames + kReplayMarginFrames;
  auto game = std::make_unique<Game>(*host, dataDir);
  game->fixedSeed = seed;
  game->audio = audio;
  game->placesDir = places.dir;
  PlaybackEnd end;
  bool atTable = false;
  game->atHighScores = [&](Game& g) {
    if (g.tablesShown < run.table) return;
    // A table of another campaign ends the replay too: its score is still given, but the exit is
    // then the one from RunToEnd.
    atTable = CampaignOf(g.campaignDir) == run.campaign;
    end.score = g.mapStartScore;
    throw ProgramExit{ExitReason::kScriptEnd};
  };
  const RunEnd ran = RunToEnd(*game, "");
  end.exit = atTable ? "table" : ran.exit;
  end.reached = atTable && end.score == run.entry.score;
  game->files.CloseAll();
  return end;
}

PlaybackEnd WatchKeptRun(Game& g, const KeptRun& run) {
  // Both are saved because PlaybackHost::ShowFrame writes over them.
  const auto screen = g.host.screen;
  const auto colours = g.host.colourTable;
  PlaybackEnd end = ReplayKeptRun(
      run, g.files.dataDir(),
      [&](std::unique_ptr<ScriptRunner> script) {
        return std::make_unique<PlaybackHost>(std::move(script), g.host, g.keyState);
      },
      g.audio);
  g.runRecording = nullptr;
  g.host.screen = screen;
  g.host.colourTable = colours;
  return end;
}

PlaybackEnd WatchKeptRunFile(Game& g, const std::string& file) {
  for (const KeptRun& run : KeptRuns(g, g.campaignDir)) {
    if (run.file == file) return WatchKeptRun(g, run);
  }
  return PlaybackEnd{false, 0, "no-run"};
}

}  // namespace runeward
