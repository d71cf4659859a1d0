#pragma once
// Kept runs played again: to check that one still reaches its score, or to watch it on
// the game's own screen from the high-score table.

#include <filesystem>
#include <functional>
#include <memory>

#include "hosts/headless/headless_host.h"
#include "screens/kept_runs.h"
#include "state/game.h"

namespace runeward {

// Plays a kept run from the start of the program on the data of dataDir, on a host made
// for its script, until it comes to its table (or ends otherwise). The host is a
// headless one: a plain one checks a run, the window's playback host shows it.
using ReplayHostMaker = std::function<std::unique_ptr<HeadlessHost>(std::unique_ptr<ScriptRunner>)>;
PlaybackEnd ReplayKeptRun(const KeptRun& run, const std::filesystem::path& dataDir,
                          const ReplayHostMaker& makeHost, audio::AudioSink* audio = nullptr);

// Plays the kept run on the game's own screen (PlaybackHost) and gives how it ended; the
// screen, the colours and the keys are the game's again afterwards. A session that has
// watched a run keeps no run of its own from then on.
PlaybackEnd WatchKeptRun(Game& g, const KeptRun& run);

// The same for the run kept in a file of the game's campaign (a DOS path, as KeptRun's
// file), for Game::watchRun; a file that holds no kept run ends as "no-run".
PlaybackEnd WatchKeptRunFile(Game& g, const std::string& file);

}  // namespace runeward
