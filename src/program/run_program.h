#pragma once
// One run of the program on a host that its main has made: the Game is built on the
// data directory, given its seed, its sound and the map editor's entry point, run from
// the start (or from another start, such as the editor on a file) to the exception that
// ends it, and the state dump and the screen are written where they were asked for. The
// desktop program and the browser page both run the game through this.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "flow/run_to_end.h"
#include "program/input_script.h"
#include "state/game.h"

namespace runeward {

struct RunOptions {
  std::filesystem::path dataDir;
  std::optional<double> seed;
  std::string commandTail;
  // Instead of the game's own start: run this (the map editor on a file).
  std::function<void(Game&)> start;
  audio::AudioSink* audio = nullptr;
  // The input script that drives the run, if any: its screen and dump commands are
  // written through the game of this run.
  ScriptRunner* script = nullptr;
  // The map editor's entry point for the custom-map setup (unset: no editor).
  decltype(Game::editMap) editMap;
  // Called with the game before it starts (for what this program adds to it) and once
  // more, with nullptr, when it has ended.
  std::function<void(Game*)> watch;
  // Written when the run ends; empty: not written.
  std::filesystem::path dumpPath;
  std::filesystem::path screenPath;
};

struct RunResult {
  RunEnd end;                // how the game ended
  int status = kExitOk;      // the exit status: the game's, or a failure to write the files
};

// A failure to write the dump or the screen is said on stderr and fails the run.
RunResult RunProgram(Host& host, const RunOptions& options);

}  // namespace runeward
