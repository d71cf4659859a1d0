#pragma once
// A game on a headless host that plays an input script, for the screens that wait for
// keys. The host also lets a test look at every displayed frame and every blocked poll,
// and hand out typed keys of more than one character (as a host does for the arrows).

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/game.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "hosts/headless/headless_host.h"
#include "program/input_script.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward::testing {

class WatchedHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

  void ShowFrame() override {
    if (onFrame) onFrame();
    HeadlessHost::ShowFrame();
  }
  void Poll(bool blocked) override {
    if (blocked) {
      blockedAtFrames.push_back(framesShown);
      if (onBlockedPoll) onBlockedPoll();
    }
    HeadlessHost::Poll(blocked);
  }
  std::string ReadTypedKey() override {
    if (!HasKeySink() && !keys.empty()) {
      std::string key = keys.front();
      keys.pop_front();
      return key;
    }
    return HeadlessHost::ReadTypedKey();
  }

  // Called before each displayed frame is counted, with the frame on the screen.
  std::function<void()> onFrame;
  // Called at every poll made while the game waited for input.
  std::function<void()> onBlockedPoll;
  // framesShown at every poll made while the game waited for input.
  std::vector<int64_t> blockedAtFrames;
  // Typed keys served before the script's characters.
  std::deque<std::string> keys;
};

struct ScriptedGame {
  explicit ScriptedGame(const std::string& script)
      : runner(new ScriptRunner(ParseScript(script))),
        host(std::unique_ptr<ScriptRunner>(runner)) {
    game.fixedSeed = 1;
    game.random.Randomize(1);
    // A guard against a loop that never ends: no test here needs this many frames.
    host.maxFrames = 20000;
    // As start-up does before anything is drawn.
    BuildRowOffsets(game, kScreenWidth);
    InstallKeyboardHook(game);
  }
  ~ScriptedGame() {
    game.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // Runs the screen and gives the way the run ended, or nothing when it returned.
  std::optional<ExitReason> Run(const std::function<void(Game&)>& screen) {
    try {
      screen(game);
    } catch (const ProgramExit& exit) {
      return exit.reason;
    }
    return std::nullopt;
  }

  void Write(const std::string& relative, const std::string& bytes) { WriteFile(dir, relative, bytes); }
  std::string Read(const std::string& relative) const { return ReadFile(dir / relative); }
  // The number of script commands that have run.
  size_t CommandsRun() const { return runner->position(); }

  std::filesystem::path dir = MakeTempDataDir();
  ScriptRunner* runner;  // owned by the host
  WatchedHost host;
  Game game{host, dir};
};

// A full-screen image file of one colour.
inline std::string FilledScreenFile(uint8_t colour) {
  return BspFile(Picture(kScreenWidth, kScreenHeight, colour));
}

inline int ScreenPixel(const Host& host, int x, int y) { return host.screen[kScreenWidth * y + x]; }

}  // namespace runeward::testing
