/*
 * Sets up a Game from the options, runs it to its end and then writes the files asked for. The
 * order matters: seed, sound, script outputs and the watcher are in place before the game starts,
 * and the watcher is told of the end before the keyboard hook is removed and the files are closed.
 */
#include "program/run_program.h"

#include <exception>
#include <iostream>

#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "program/key_help.h"
#include "platform/utf8_path.h"
#include "program/screen_png.h"

namespace runeward {

RunResult RunProgram(Host& host, const RunOptions& options) {
  Game game(host, options.dataDir);
  game.fixedSeed = options.seed;
  game.audio = options.audio;
  game.editMap = options.editMap;
  // The keys of play as F1 shows them: the default bindings, unless the host knows better.
  game.keyHelp = [] { return KeyHelpLines(KeyHelpSources{}); };
  if (options.script) {
    // These functions hold references to this run's game and host, so the script must not call
    // them after RunProgram has returned.
    options.script->SetOutputs(ScriptRunner::Outputs{
        .writeScreen = [&](const std::string& file) { WriteScreenFile(host, PathFromUtf8(file)); },
        .writeDump =
            [&](const std::string& file) {
              if (file == kStandardStreams) {
                std::cout << StateDump(game, kExitRunning, game.errorMessage).dump(2) << '\n' << std::flush;
              } else {
                WriteStateDump(game, PathFromUtf8(file), kExitRunning, game.errorMessage);
              }
            },
    });
  }
  if (options.watch) options.watch(&game);
  // A start function takes the place of the command tail, which is then not used.
  RunEnd end = options.start ? RunToEnd(game, [&] { options.start(game); })
                             : RunToEnd(game, options.commandTail);
  if (options.watch) options.watch(nullptr);
  RemoveKeyboardHook(game);
  game.files.CloseAll();

  RunResult result{end, end.status};
  // The dump comes first, so if it fails the screen is not written either. The failure replaces
  // the exit status only; result.end still tells how the game ended.
  try {
    if (!options.dumpPath.empty()) WriteStateDump(game, options.dumpPath, end.exit, end.error);
    if (!options.screenPath.empty()) WriteScreenFile(host, options.screenPath);
  } catch (const std::exception& e) {
    std::cerr << "runeward: " << e.what() << '\n';
    result.status = kExitFailed;
  }
  return result;
}

}  // namespace runeward
