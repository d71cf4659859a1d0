// The program: reads the command line, builds the host and the game, runs the game and
// turns the way it ended into the exit status, the state dump and the screen file.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "flow/game.h"
#include "flow/run_to_end.h"
#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "audio/wav.h"
#include "platform/data_location.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_host.h"
#include "platform/input_script.h"
#include "platform/program_exit.h"
#include "platform/program_start.h"
#include "platform/recorder.h"
#include "platform/screen_png.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_player_options.h"
#include "platform/sdl/sound_options.h"
#include "platform/user_dirs.h"
#include "platform/utf8_path.h"
#include "platform/utf8_validators.h"

namespace {

using namespace runeward;

// Covers a script that cannot be loaded and options that do not go together, as well as what the
// parser itself refuses.
constexpr int kExitBadCommandLine = 2;

// The parser writes into these fields through references taken in RunProgram, so the object has to
// stay in place until parsing is over. The defaults stand for options that were not given.
struct Options {
  std::string dataDir;  // empty: the bundled data (DataDirToPlay)
  // Empty until --seed, a script or a recording supplies one; it may still be empty when the game
  // gets it.
  std::optional<double> seed;
  bool headless = false;
  std::string scriptPath;
  std::string dumpPath;
  std::string screenPath;
  bool window = false;
  int64_t maxFrames = 0;
  bool stats = false;
  std::string editPath;  // --edit: the map file to edit
  std::vector<std::string> words;
};

// Joins with single blanks and none at either end: "CAVE1" and "X" give "CAVE1 X", and no words
// give an empty tail.
std::string JoinWords(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& word : words) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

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

// The order matters throughout: parse, load the script, settle the data directory and the seed,
// build audio and host, then the game, and write the outputs after the run. Locals are destroyed
// in reverse, so the game goes before the host it refers to, and the host before the audio and the
// recorder.
int RunProgram(Utf8CommandLine& commandLine) {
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
  // The option is kept so that --window below can name it as the one it excludes.
  auto* headless = app.add_flag("--headless", options.headless,
                                "no window: screen and clock in memory, no real waiting");
  app.add_option("--script", options.scriptPath,
                 "take the input from an input script; implies --headless without --window")
      ->type_name("FILE")
      ->check(kExistingFile);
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
                 "start in the map editor on FILE, a map file inside the data directory")
      ->type_name("FILE");
  PlayerOptions player;
  AddPlayerOptions(app, player);
  SoundOptions sound;
  AddSoundOptions(app, sound);
  app.add_option("WORD", options.words, "the command tail: the name of a map to start with")
      ->type_name("");

  // CLI11 reports --help and --version by exception too. For those app.exit prints the text and
  // returns 0, which becomes kExitOk; its various codes for real errors all become
  // kExitBadCommandLine.
  try {
    app.parse(commandLine.argc(), commandLine.argv());
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? kExitOk : kExitBadCommandLine;
  }

  std::unique_ptr<ScriptRunner> runner;
  // The script is loaded before any data directory, window or audio is touched, so a bad one ends
  // the run with nothing to undo.
  if (!options.scriptPath.empty()) {
    try {
      runner = std::make_unique<ScriptRunner>(LoadScript(PathFromUtf8(options.scriptPath)));
    } catch (const ScriptError& e) {
      std::cerr << "runeward: " << options.scriptPath << ": " << e.what() << '\n';
      return kExitBadCommandLine;
    }
  }
  // The runner is moved into one of the hosts below; this plain pointer still reaches it
  // afterwards, for its commands and its outputs.
  ScriptRunner* script = runner.get();
  // A script alone runs headless, a script with --window runs in a window, and no script without
  // --headless is ordinary play in a window.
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
  // The seed: --seed, else the script's own, else (when recording) one of the clock's,
  // written into the recording.
  if (!options.seed && script) options.seed = ScriptSeed(script->commands());
  std::unique_ptr<InputRecorder> recorder;
  if (!player.recordPath.empty()) {
    // The recorder needs a definite seed, and the game must start from the same one. The clock is
    // asked only when neither --seed nor the script gave a seed.
    if (!options.seed) options.seed = ClockSeed();
    recorder = std::make_unique<InputRecorder>(*options.seed);
  }

  // The sound goes to the audio device of a window, or into a WAV when a headless run
  // asks for one; both outlive the host and the game.
  std::unique_ptr<SdlAudio> windowAudio;
  std::unique_ptr<HeadlessAudio> headlessAudio;
  std::unique_ptr<Host> host;
  const HeadlessHost* headlessRun = nullptr;  // for --stats
  if (headlessRunWanted) {
    // Only one of the two branches runs, so the runner is moved once. It is null for --headless
    // without a script.
    auto headlessHost = std::make_unique<HeadlessHost>(std::move(runner));
    headlessHost->maxFrames = options.maxFrames;
    // Taken before the host moves into the base pointer, since the tick count is read through the
    // headless type.
    headlessRun = headlessHost.get();
    if (!sound.audioOut.empty()) {
      // The audio is tied to the host object, not to the pointer that owns it, so moving that
      // pointer below leaves the reference good.
      headlessAudio = std::make_unique<HeadlessAudio>(*headlessHost, PathFromUtf8(options.dataDir),
                                                      ChosenSound(sound, Settings{}), std::cerr);
    }
    host = std::move(headlessHost);
  } else {
    try {
      SdlHostOptions window = WindowOptions(player, userDirs);
      // Without a settings file path the defaults apply.
      const Settings settings =
          userDirs.SettingsFile().empty() ? Settings{} : LoadSettingsFile(userDirs.SettingsFile()).settings;
      windowAudio = SdlAudio::Open(PathFromUtf8(options.dataDir), ChosenSound(sound, settings), std::cerr);
      // No audio, no mute key. The lambda holds a plain pointer, which is good for the host's
      // whole life because windowAudio is declared earlier and so destroyed later.
      if (windowAudio) window.muteKey = [audio = windowAudio.get()] { audio->ToggleMute(); };
      // Null when nothing is to be recorded.
      window.recorder = recorder.get();
      window.script = std::move(runner);
      window.maxFrames = options.maxFrames;
      host = MakeSdlHost(std::move(window));
    } catch (const std::exception& e) {
      std::cerr << "runeward: " << e.what() << '\n';
      return kExitFailed;
    }
  }

  Game game(*host, PathFromUtf8(options.dataDir));
  game.fixedSeed = options.seed;
  // At most one of the two audio objects exists, as each is made in its own branch; with neither,
  // game.audio keeps its initial value.
  if (headlessAudio) game.audio = headlessAudio.get();
  if (windowAudio) game.audio = windowAudio.get();
  game.editMap = EditCustomMap;
  if (script) {
    // Set after the game is built and before it runs: the lambdas refer to the game and the host
    // directly. A dump written from here is marked as running, unlike the one after the end.
    script->SetOutputs(ScriptRunner::Outputs{
        .writeScreen = [&](const std::string& file) { WriteScreenFile(*host, PathFromUtf8(file)); },
        .writeDump =
            [&](const std::string& file) {
              WriteStateDump(game, PathFromUtf8(file), kExitRunning, game.errorMessage);
            },
    });
  }

  const auto started = std::chrono::steady_clock::now();
  // With --edit the run is the editor call and the words of the command tail are not used.
  RunEnd end = options.editPath.empty()
                   ? RunToEnd(game, JoinWords(options.words))
                   : RunToEnd(game, [&] { EditMapFile(game, options.editPath); });
  // The hook and the game's open files are released before any output below is written.
  RemoveKeyboardHook(game);
  game.files.CloseAll();
  if (options.stats) {
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int64_t frames = host->framesShown;
    std::fprintf(stderr, "runeward: %lld frames", static_cast<long long>(frames));
    // Ticks since the start count, divided by the tick rate. A window has no virtual clock, so its
    // line leaves this part out.
    if (headlessRun) {
      const double virtualSeconds = static_cast<double>(headlessRun->clockTicks() - HeadlessHost::kStartTicks) /
                                    HeadlessHost::kTicksPerSecond;
      std::fprintf(stderr, ", %.3f virtual seconds", virtualSeconds);
    }
    // 600 frames in 2 seconds print 300.0; the test avoids dividing by an elapsed time of zero.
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

  // Kept apart from end.status: a failed write changes what the process returns, while the wait at
  // the end depends on how the game itself ended.
  int status = end.status;
  // The outputs share one try, so the first failure skips those after it, in the order dump,
  // screen, sound, recording.
  try {
    if (!options.dumpPath.empty()) {
      WriteStateDump(game, PathFromUtf8(options.dumpPath), end.exit, end.error);
    }
    if (!options.screenPath.empty()) WriteScreenFile(*host, PathFromUtf8(options.screenPath));
    if (headlessAudio) {
      std::ofstream out(PathFromUtf8(sound.audioOut), std::ios::binary | std::ios::trunc);
      out << audio::EncodeWav(audio::Pcm{headlessAudio->Samples()});
      // A stream does not throw by itself; the flush forces the buffered bytes out so that a full
      // disk or an unopened file shows here.
      if (!out.flush()) throw std::runtime_error("cannot write " + sound.audioOut);
    }
    if (recorder) {
      std::ofstream out(PathFromUtf8(player.recordPath), std::ios::binary);
      // Not stopped by the game: ended by the frame limit or by a script that ran out.
      const bool gameStopped = end.exit != ExitName(ExitReason::kFrameLimit) &&
                               end.exit != ExitName(ExitReason::kScriptEnd);
      // Written after the run because the script takes the final frame count and whether the game
      // stopped by itself.
      out << recorder->Script(host->framesShown, gameStopped);
      if (!out.flush()) throw std::runtime_error("cannot write the recording " + player.recordPath);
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
  // RunProgram has returned by the time EndProgram is called, so the host, the audio and the game
  // are already destroyed.
  return EndProgram(RunProgram(commandLine));
}
