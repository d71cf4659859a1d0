/*
 * Runs the game, or another start passed as a callable, and turns its return or the exception that
 * ends it into a RunEnd, whose status stays kExitOk unless a catch marks the run as failed.
 */
#include "flow/run_to_end.h"

#include <exception>
#include <iostream>

#include "flow/run_game.h"
#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"

namespace runeward {

RunEnd RunToEnd(Game& g, const std::string& commandTail) {
  return RunToEnd(g, [&] { RunGame(g, commandTail); });
}

RunEnd RunToEnd(Game& g, const std::function<void()>& run) {
  RunEnd end;
  try {
    run();
    // Reached only when run returns normally; RunGame loops for ever, so its runs end in one of
    // the catches below.
    end.exit = ExitName(ExitReason::kProgramEnd);
  } catch (const ProgramExit& e) {
    end.exit = ExitName(e.reason);
    // Copied for every reason, so a run that ended with its script can report an error text and
    // still have status 0.
    end.error = g.errorMessage;
    // The game's stop after its error screen is a failed run; every other stop is not.
    if (e.reason == ExitReason::kFatalStop && g.errorMessage) end.status = kExitFailed;
  } catch (const FileError& e) {
    RemoveKeyboardHook(g);
    g.host.SetTextMode();
    g.host.PrintTextLine(1, 1, 7, e.name());
    if (!e.path().empty()) g.host.PrintTextLine(2, 1, 7, e.path());
    std::cerr << "runeward: " << e.name();
    if (!e.path().empty()) std::cerr << ": " << e.path();
    std::cerr << '\n';
    end.exit = kExitFileError;
    end.error = e.name();
    end.status = kExitFailed;
  } catch (const ScriptStuck& e) {
    std::cerr << "runeward: the input script is stuck: " << e.what() << '\n';
    end.exit = kExitScriptStuck;
    end.error = e.what();
    end.status = kExitFailed;
  } catch (const std::exception& e) {
    std::cerr << "runeward: " << e.what() << '\n';
    end.exit = "internal-error";
    end.error = e.what();
    end.status = kExitFailed;
  }
  return end;
}

}  // namespace runeward
