// The program: reads the command line, builds the host and the game, runs the game and
// turns the way it ended into the exit status, the state dump and the screen file.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/wav.h"
#include "campaign/share_command.h"
#include "editor/editor.h"
#include "flow/run_to_end.h"
#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "hosts/headless/headless_audio.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/kept_run_replay.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_player_options.h"
#include "hosts/sdl/sound_options.h"
#include "platform/file_replacement.h"
#include "platform/program_exit.h"
#include "platform/utf8_path.h"
#include "program/data_location.h"
#include "program/input_script.h"
#include "program/key_help.h"
#include "program/program_start.h"
#include "program/recorder.h"
#include "program/run_program.h"
#include "program/screen_png.h"
#include "program/user_dirs.h"
#include "program/utf8_validators.h"
#include "state/game.h"

namespace {

using namespace runeward;

constexpr int kExitBadCommandLine = 2;

struct Options {
  std::string dataDir;  // empty: the bundled data (DataDirToPlay)
  std::optional<double> seed;
  bool headless = false;
  std::string scriptPath;
  std::string dumpPath;
  std::string screenPath;
  bool window = false;
  int64_t maxFrames = 0;
  bool stats = false;
  std::string editPath;  // --edit: the map file to edit
  std::vector<std::string> exportWords;  // --export DIR FILE.zip
  std::string importPath;                // --import FILE.zip
  bool force = false;                    // --force: --import may replace a campaign
  std::string playerDir;  // --player-dir: the player's folder for the kept places
  std::vector<std::string> words;
};

std::string JoinWords(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

// An input script: a file, or "-" for standard input.
const CLI::Validator kScriptFile(
    [](std::string& name) { return name == kStandardStreams ? std::string() : kExistingFile(name); },
    "FILE");

// The data directory of a run without --data.
std::filesystem::path DefaultDataDir(const UserDirs& userDirs) {
#ifdef _WIN32
  // The game's data lies beside the program, in the ZIP as in the build.
  return DataDirBesideProgram(ExecutableDir() / "data", userDirs.DataCopy());
#else
  return DataDirToPlay(RUNEWARD_DEFAULT_DATA, RUNEWARD_INSTALLED_DATA, RUNEWARD_INSTALLED_BINDIR,
                       userDirs.DataCopy(), RUNEWARD_DATA_FROM_BINDIR);
#endif
}

int RunCommandLine(Utf8CommandLine& commandLine) {
  Options options;
  CLI::App app{"Runeward, a tile-based action adventure.", "runeward"};
  // The same options on every system: on Windows CLI11 would also take "/name" as one.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("runeward ") + RUNEWARD_VERSION);
  app.add_option("--data", options.dataDir,
                 "the game's data directory; the game's paths are relative to it")
      ->type_name("DIR")
      ->check(kExistingDirectory);
  app.add_option("--seed", options.seed,
                 "seed the random generator with N instead of the clock")
      ->type_name("N");
  auto* headless = app.add_flag("--headless", options.headless,
                                "no window: screen and clock in memory, no real waiting");
  app.add_option("--script", options.scriptPath,
                 "take the input from an input script (-: standard input, read as the game asks "
                 "for input); implies --headless without --window")
      ->type_name("FILE")
      ->check(kScriptFile);
  app.add_option("--dump", options.dumpPath, "write the state dump to FILE when the run ends")
      ->type_name("FILE");
  app.add_option("--screen-out", options.screenPath,
                 "write the graphics screen to FILE when the run ends (.png: indexed PNG, "
                 "else the raw pixels)")
      ->type_name("FILE");
  app.add_flag("--window", options.window, "with --script: play the script in a window")
      ->excludes(headless);
  app.add_option("--max-frames", options.maxFrames, "end the run after N displayed frames")
      ->type_name("N")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("--stats", options.stats,
               "at the end, print the frames shown, the virtual and the real seconds and the "
               "frames per real second");
  app.add_option("--edit", options.editPath,
                 "start in the map editor on FILE, a map file inside the data directory, or on the "
                 "campaign view of a campaign's folder (a new one when it does not exist)")
      ->type_name("FILE|DIR");
  app.add_option("--export", options.exportWords,
                 "write the campaign in DIR (a path, or a campaign of the data directory) to "
                 "FILE.zip, as the browser's page shares it, and stop")
      ->type_name("DIR FILE.zip")
      ->expected(2);
  app.add_option("--import", options.importPath,
                 "add the campaigns in FILE.zip to the data directory and to its campaign list, "
                 "once the checker passes them, and stop")
      ->type_name("FILE.zip");
  app.add_flag("--force", options.force, "with --import: replace a campaign of the same name");
  app.add_option("--player-dir", options.playerDir,
                 "keep the places of campaigns left on the way in DIR/places (a window's default: "
                 "the player's data folder; a headless run keeps none without it)")
      ->type_name("DIR");
  PlayerOptions player;
  AddPlayerOptions(app, player);
  SoundOptions sound;
  AddSoundOptions(app, sound);
  app.add_option("WORD", options.words, "the command tail: the name of a map to start with")
      ->type_name("");

  try {
    app.parse(commandLine.argc(), commandLine.argv());
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitOk : kExitBadCommandLine;
  }

  std::unique_ptr<ScriptRunner> runner;
  if (!options.scriptPath.empty()) {
    try {
      if (options.scriptPath == kStandardStreams) {
        // Read as the game asks for input, so that whatever writes it can answer the
        // dumps it asks for with "dump -".
        runner = std::make_unique<ScriptRunner>(std::vector<ScriptCommand>{});
        runner->FollowLines(
            [] {
              std::string line;
              if (!std::getline(std::cin, line)) return std::optional<std::string>();
              return std::optional<std::string>(line);
            },
            [](const std::string& error) { std::cerr << "runeward: standard input: " << error << '\n'; });
      } else {
        runner = std::make_unique<ScriptRunner>(LoadScript(PathFromUtf8(options.scriptPath)));
      }
    } catch (const ScriptError& e) {
      std::cerr << "runeward: " << options.scriptPath << ": " << e.what() << '\n';
      return kExitBadCommandLine;
    }
  }
  ScriptRunner* script = runner.get();
  const bool headlessRunWanted = options.headless || (script && !options.window);
  if (!sound.audioOut.empty() && !headlessRunWanted) {
    std::cerr << "runeward: --audio-out needs a headless run (--headless or --script)\n";
    return kExitBadCommandLine;
  }

  const UserDirs userDirs = UserDirsOfThisProcess();
  if (options.dataDir.empty()) {
    try {
      options.dataDir = Utf8Of(DefaultDataDir(userDirs));
    } catch (const std::exception& e) {
      std::cerr << "runeward: " << e.what() << '\n';
      return kExitFailed;
    }
  }
  if (!options.exportWords.empty() || !options.importPath.empty()) {
    return tools::ShareCampaign(PathFromUtf8(options.dataDir), options.exportWords, options.importPath, options.force);
  }
  // The seed: --seed, else the script's own, else (when recording) one of the clock's,
  // written into the recording.
  if (!options.seed && script) options.seed = ScriptSeed(script->commands());
  std::unique_ptr<InputRecorder> recorder;
  // Every session the player plays in a window, and every scripted headless run, is
  // recorded as well, so that an entry it makes in a high-score table keeps its run.
  const bool recordRun = headlessRunWanted ? script != nullptr : script == nullptr;
  if (!player.recordPath.empty() || recordRun) {
    if (!options.seed && !headlessRunWanted) options.seed = ClockSeed();
    // A headless run without a seed seeds itself from its virtual clock, at 12:00:00.
    recorder = std::make_unique<InputRecorder>(
        options.seed.value_or(static_cast<double>(HeadlessHost::kStartTicks / HeadlessHost::kTicksPerSecond)));
  }

  // The sound goes to the audio device of a window, or into a WAV when a headless run
  // asks for one; both outlive the host and the game.
  std::unique_ptr<SdlAudio> windowAudio;
  std::unique_ptr<HeadlessAudio> headlessAudio;
  std::unique_ptr<Host> host;
  const HeadlessHost* headlessRun = nullptr;  // for --stats
  std::optional<KeyBindings> windowKeys;      // for the keys screen (F1)
  if (headlessRunWanted) {
    auto headlessHost = std::make_unique<HeadlessHost>(std::move(runner));
    headlessHost->maxFrames = options.maxFrames;
    headlessHost->recorder = recorder.get();
    headlessRun = headlessHost.get();
    if (!sound.audioOut.empty()) {
      try {
        headlessAudio = std::make_unique<HeadlessAudio>(*headlessHost, PathFromUtf8(options.dataDir),
                                                        ChosenSound(sound, Settings{}), std::cerr,
                                                        PathFromUtf8(sound.audioOut));
      } catch (const std::exception& e) {
        std::cerr << "runeward: " << e.what() << '\n';
        return kExitFailed;
      }
    }
    host = std::move(headlessHost);
  } else {
    try {
      SdlHostOptions window = WindowOptions(player, userDirs);
      const Settings settings =
          userDirs.SettingsFile().empty() ? Settings{} : LoadSettingsFile(userDirs.SettingsFile()).settings;
      windowAudio = SdlAudio::Open(PathFromUtf8(options.dataDir), ChosenSound(sound, settings), std::cerr);
      if (windowAudio) window.muteKey = [audio = windowAudio.get()] { audio->ToggleMute(); };
      window.recorder = recorder.get();
      window.script = std::move(runner);
      window.maxFrames = options.maxFrames;
      windowKeys = window.keys;
      host = MakeSdlHost(std::move(window));
    } catch (const std::exception& e) {
      std::cerr << "runeward: " << e.what() << '\n';
      return kExitFailed;
    }
  }

  RunOptions run;
  run.dataDir = PathFromUtf8(options.dataDir);
  run.seed = options.seed;
  run.commandTail = JoinWords(options.words);
  if (headlessAudio) run.audio = headlessAudio.get();
  if (windowAudio) run.audio = windowAudio.get();
  run.script = script;
  run.editMap = EditCustomMap;
  if (!options.dumpPath.empty()) run.dumpPath = PathFromUtf8(options.dumpPath);
  if (!options.screenPath.empty()) run.screenPath = PathFromUtf8(options.screenPath);
  if (!options.editPath.empty()) run.start = [&](Game& game) { EditMapFile(game, options.editPath); };
  run.watch = [&](Game* game) {
    if (!game) return;
    game->files.RemoveLeftovers();
    game->watchRun = WatchKeptRunFile;
    game->editCampaign = EditCampaignOfSelector;
    if (recorder && recordRun) {
      game->runRecording = [&] { return recorder->Script(host->framesShown, true); };
    }
    if (windowKeys) {
      game->keyHelp = [&] { return KeyHelpLines({*windowKeys, host->ControllerPlugged(), true}); };
    }
    // Campaigns left on the way are kept in the player's folder: a window's by default, a
    // headless run's only in the folder it is given.
    if (!options.playerDir.empty()) {
      game->placesDir = PathFromUtf8(options.playerDir) / "places";
    } else if (!headlessRunWanted && !userDirs.data.empty()) {
      game->placesDir = userDirs.data / "places";
    }
  };

  const auto started = std::chrono::steady_clock::now();
  const RunResult result = RunProgram(*host, run);
  const RunEnd& end = result.end;
  if (options.stats) {
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int64_t frames = host->framesShown;
    std::fprintf(stderr, "runeward: %lld frames", static_cast<long long>(frames));
    if (headlessRun) {
      const double virtualSeconds = static_cast<double>(headlessRun->clockTicks() - HeadlessHost::kStartTicks) /
                                    HeadlessHost::kTicksPerSecond;
      std::fprintf(stderr, ", %.3f virtual seconds", virtualSeconds);
    }
    std::fprintf(stderr, ", %.3f real seconds, %.1f frames per real second\n", real,
                 real > 0 ? static_cast<double>(frames) / real : 0.0);
    const std::string renderer = SdlRendererName(*host);
    if (!renderer.empty()) std::fprintf(stderr, "runeward: renderer: %s\n", renderer.c_str());
    if (windowAudio) {
      const AudioDeviceStats a = windowAudio->Stats();
      std::fprintf(stderr,
                   "runeward: audio: %lld buffers of %d samples, %lld late, longest gap %.1f ms, "
                   "longest wait of a sound for its buffer %.1f ms, %lld requests dropped\n",
                   static_cast<long long>(a.callbacks), a.bufferSamples,
                   static_cast<long long>(a.lateCallbacks), a.longestGapMs, a.longestWaitMs,
                   static_cast<long long>(a.requestsDropped));
    }
  }

  int status = result.status;
  try {
    if (headlessAudio) headlessAudio->Finish();
    if (recorder && !player.recordPath.empty()) {
      // Not stopped by the game: ended by the frame limit or by a script that ran out.
      const bool gameStopped = end.exit != ExitName(ExitReason::kFrameLimit) &&
                               end.exit != ExitName(ExitReason::kScriptEnd);
      ReplaceFile(PathFromUtf8(player.recordPath), recorder->Script(host->framesShown, gameStopped));
    }
  } catch (const std::exception& e) {
    std::cerr << "runeward: " << e.what() << '\n';
    status = kExitFailed;
  }
  // An error message stays in view until the player has seen it.
  if (end.status == kExitFailed) host->Linger();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments in UTF-8, whatever the system gave.
  Utf8CommandLine commandLine(argc, argv);
  return EndProgram(RunCommandLine(commandLine));
}
