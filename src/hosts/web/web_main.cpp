// The program of the browser page. The page mounts the player's saved files, then calls
// main with the words of its address:
//
//   (nothing)                  play on the player's copy of the data (/save/data)
//   --script FILE [--seed N]   play the input script on the virtual clock, on a fresh
//                              copy of the bundled data that is never saved
//
// When the run ends the page gets the exit name and the state dump.
//
// The player's game keeps its places (continuing a campaign) among the saved files, in
// /save/data/kept-places (no campaign's folder can have so long a name), and records its
// session, so that an entry it makes in a high-score table keeps its run for W there.

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "state/game.h"
#include "editor/editor.h"
#include "flow/run_to_end.h"
#include "flow/state_dump.h"
#include "program/data_location.h"
#include "program/input_script.h"
#include "program/recorder.h"
#include "program/run_program.h"
#include "hosts/headless/kept_run_replay.h"
#include "hosts/web/web_audio.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_script_host.h"

EM_JS(void, runeward_page_save_files, (), { Module.page.saveFiles(); });
EM_JS(void, runeward_page_run_ended, (const char* exit, const char* dump), {
  Module.page.runEnded(UTF8ToString(exit), UTF8ToString(dump));
});

namespace {

using namespace runeward;

// Where the page puts things: the data packed with the build, the player's saved files
// (IndexedDB), and the scratch space of a scripted run.
const char* const kBundle = "/bundle";
const char* const kPlayerData = "/save/data";
const char* const kScriptData = "/run/data";
const char* const kDumpFile = "/run/dump.json";
const char* const kPlayerPlaces = "/save/data/kept-places";

struct PageOptions {
  std::string scriptPath;
  std::optional<double> seed;
};

std::optional<PageOptions> ParseWords(int argc, char** argv) {
  PageOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--script" && i + 1 < argc) {
      options.scriptPath = argv[++i];
    } else if (word == "--seed" && i + 1 < argc) {
      try {
        options.seed = std::stod(argv[++i]);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  return options;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game being played and its host, for the page's look at its state.
const Game* liveGame = nullptr;
const WebHost* liveHost = nullptr;

void EndPage(const std::string& exit, const std::string& dump) {
  runeward_page_run_ended(exit.c_str(), dump.c_str());
}

}  // namespace

// The state dump of the game as it is now (exit "running"), for the page's tests and
// tools; "" before the game starts. The text lasts until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runeward_live_dump() {
  static std::string text;
  text = liveGame ? StateDump(*liveGame, kExitRunning, liveGame->errorMessage).dump() : "";
  return text.c_str();
}

// 1 while the keyboard hook is installed (keys go to the game as raw key events), 0 while
// the game reads typed characters (the name entry) or is not running.
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_keyboard_hook() {
  return liveGame && liveGame->host.HasKeySink() ? 1 : 0;
}

// 1 while the map editor takes the input (the pointer is its mouse), 0 otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_editor_input() {
  return liveGame && liveGame->host.editorInput ? 1 : 0;
}

// 1 while the game waits for input that has not come (as a script's `idle` waits for).
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_waiting_for_input() {
  return liveHost && liveHost->waitingForInput() ? 1 : 0;
}

int main(int argc, char** argv) {
  const std::optional<PageOptions> options = ParseWords(argc, argv);
  if (!options) {
    EndPage("bad-command-line", "");
    return 2;
  }

  std::unique_ptr<Host> host;
  WebHost* pageHost = nullptr;
  WebScriptHost* scriptHost = nullptr;
  std::string dataDir;
  std::optional<double> seed = options->seed;
  std::unique_ptr<InputRecorder> recorder;
  try {
    if (!options->scriptPath.empty()) {
      std::vector<ScriptCommand> commands = LoadScript(options->scriptPath);
      if (!seed) seed = ScriptSeed(commands);
      std::filesystem::remove_all(kScriptData);
      RefreshDataCopy(kBundle, kScriptData);
      dataDir = kScriptData;
      auto made = std::make_unique<WebScriptHost>(std::make_unique<ScriptRunner>(std::move(commands)));
      scriptHost = made.get();
      host = std::move(made);
    } else {
      // A first visit copies the whole bundle; a new version adds only the files the
      // copy lacks, so high scores and converted tilesets stay.
      if (RefreshDataCopy(kBundle, kPlayerData) > 0) runeward_page_save_files();
      dataDir = kPlayerData;
      if (!seed) seed = ClockSeed();
      recorder = std::make_unique<InputRecorder>(*seed);
      auto made = std::make_unique<WebHost>();
      made->recorder = recorder.get();
      pageHost = made.get();
      host = std::move(made);
    }
  } catch (const ScriptError& e) {
    std::cerr << "runeward: " << options->scriptPath << ": " << e.what() << '\n';
    EndPage("bad-script", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "runeward: " << e.what() << '\n';
    EndPage("internal-error", e.what());
    return 1;
  }

  // The player's game is heard; a scripted run stays silent, as a headless run does.
  std::unique_ptr<WebAudio> pageAudio;
  if (pageHost) pageAudio = std::make_unique<WebAudio>(dataDir, std::cerr);

  RunOptions run;
  run.dataDir = dataDir;
  run.seed = seed;
  run.audio = pageAudio.get();
  run.editMap = EditCustomMap;
  if (scriptHost) run.script = scriptHost->script();
  run.watch = [&](Game* game) {
    liveGame = game;
    liveHost = game ? pageHost : nullptr;
    if (!game || !pageHost) return;
    game->files.afterChange = [] { runeward_page_save_files(); };
    game->placesDir = kPlayerPlaces;
    game->runRecording = [&] { return recorder->Script(pageHost->framesShown, true); };
    game->watchRun = WatchKeptRunFile;
  };
  run.dumpPath = kDumpFile;
  std::filesystem::create_directories(std::filesystem::path(kDumpFile).parent_path());
  std::filesystem::remove(kDumpFile);
  const RunResult result = RunProgram(*host, run);
  RunEnd end = result.end;
  end.status = result.status;

  // A dump that could not be written is no dump (RunProgram has said why).
  const bool dumpWritten = result.status == result.end.status;
  const std::string dump = dumpWritten ? ReadWholeFile(kDumpFile) : "";
  // The canvas ends holding the last graphics screen; an error's text stays over it.
  if (pageHost) pageHost->ShowNow();
  if (scriptHost) scriptHost->ShowNow();
  EndPage(end.exit, dump);
  return end.status;
}
