// A game controller driving the real game in its window: a virtual controller (SDL's
// virtual joystick, with the game-controller mapping SDL gives it) is plugged in while
// the game runs, takes it from the intro into the first map, and there walks, strikes
// and waits; pulled out with a button held, it lets go of that button's key. Each step
// waits for the game to show its effect, with a limit on the polls it may take; the
// state dump at each step shows what the game did.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "state/game.h"
#include "state/map_grid.h"
#include "flow/run_game.h"
#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "hosts/sdl/sdl_host.h"
#include "support/bundled_data.h"
#include "state/monster_table.h"

namespace runeward {
namespace {

using Dump = nlohmann::ordered_json;

// The first map of the first campaign for this test: the hero shut in a corridor two
// steps long, with a cracked block to the right of its end, and monsters roaming the
// hall outside, which move whenever the hero takes a turn and can never reach him.
constexpr const char* kCorridorMap[] = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "w*w                          w",
    "w w                          w",
    "w bw                         w",
    "wwww                         w",
    "w                            w",
    "w        p                   w",
    "w                     p      w",
    "w                            w",
    "w            c               w",
    "w                            w",
    "w      p                     w",
    "w                            w",
    "w                            w",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
};

// A controller plugged into SDL by the test itself.
class VirtualPad {
 public:
  void Plug() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Runeward test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw std::runtime_error(std::string("no virtual joystick: ") + SDL_GetError());
    if (!SDL_IsGameController(index)) {
      throw std::runtime_error("the virtual joystick has no game-controller mapping");
    }
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) throw std::runtime_error(std::string("cannot open it: ") + SDL_GetError());
    id_ = SDL_JoystickInstanceID(joystick_);
  }

  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }

  // True once the game has opened the controller (it does so on its "added" event).
  bool OpenedByTheGame() const { return joystick_ && SDL_GameControllerFromInstanceID(id_); }

  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
  }

  ~VirtualPad() { Unplug(); }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// Steps carried out one after the other, one check at every poll of the game: a step's
// action runs once, then the game is polled until the step's condition holds.
class Steps {
 public:
  // Per step: some 30 seconds where the game polls once a frame, much less where it waits.
  static constexpr int kPollLimit = 1000;

  void Add(std::string what, std::function<void()> action, std::function<bool()> done) {
    steps_.push_back({std::move(what), std::move(action), std::move(done)});
  }

  void OnPoll() {
    if (next_ == steps_.size()) throw ProgramExit{ExitReason::kScriptEnd};
    Step& step = steps_[next_];
    if (polls_ == 0 && step.action) step.action();
    if (step.done()) {
      ++next_;
      polls_ = 0;
    } else if (++polls_ > kPollLimit) {
      throw std::runtime_error("gave up waiting: " + step.what);
    }
  }

 private:
  struct Step {
    std::string what;
    std::function<void()> action;
    std::function<bool()> done;
  };
  std::vector<Step> steps_;
  size_t next_ = 0;
  int polls_ = 0;
};

struct GamepadWindow : testing::BundledDataTest {
  void SetUp() override {
    BundledDataTest::SetUp();
    std::string map;
    for (const char* row : kCorridorMap) map += std::string(row) + "\r\n";
    testing::WriteFile(data, "tutorial/keys.dat", map);
  }
};

TEST_F(GamepadWindow, AVirtualControllerWalksStrikesWaitsAndLetsGoWhenUnplugged) {
  // SDL holds back a controller's events while none of the program's windows has the
  // keyboard's focus, and a bare virtual display may give it to none.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Steps steps;
  SdlHostOptions options;
  options.scale = 1;
  options.maxFrames = 20000;  // a last limit, should a step hang between polls
  options.beforeEvents = [&steps] { steps.OnPoll(); };
  std::unique_ptr<Host> host = MakeSdlHost(std::move(options));
  Game g(*host, data);
  g.fixedSeed = 7;
  VirtualPad pad;

  auto dump = [&g] { return Dump(StateDump(g, kExitRunning, std::nullopt)); };
  auto held = [&g](int code) { return KeyHeld(g, code); };
  auto inPlay = [&g] { return CellCode(g, 1, 4) == 'w' && CellCode(g, 3, 3) == 'w'; };
  auto monsters = [&g] {
    std::vector<std::pair<int, int>> where;
    for (const Monster& m : g.monsterTable) where.emplace_back(m.x, m.y);
    return where;
  };
  Dump walked, struck, beforeWait, waiting, bHeld, unplugged;
  std::vector<std::pair<int, int>> monstersBeforeWait;
  int64_t settledFrom = 0;
  auto settle = [&](const char* what) {
    steps.Add(std::string("a quiet moment after ") + what,
              [&] { settledFrom = g.host.framesShown; },
              [&] { return g.host.framesShown > settledFrom + 40; });  // a turn lasts 8 frames
  };

  steps.Add("plug the controller in", [&] { pad.Plug(); }, [&] { return pad.OpenedByTheGame(); });
  // Start is Enter: past the first picture, the logo and the selector's first campaign.
  // A tap the game was too busy to notice is simply made again.
  int polled = 0;
  for (int tap = 0; tap < 8; ++tap) {
    steps.Add("Start down", [&] { if (!inPlay()) pad.Set(SDL_CONTROLLER_BUTTON_START, true); },
              [&] { return inPlay() || held(scan::kEnter); });
    steps.Add("Start up", [&] { pad.Set(SDL_CONTROLLER_BUTTON_START, false); },
              [&] { return !held(scan::kEnter); });
    steps.Add("a few polls after Start", [&] { polled = 0; },
              [&] { return inPlay() || ++polled > 20; });
  }
  steps.Add("the first map", nullptr, inPlay);

  steps.Add("walk down the corridor with the d-pad",
            [&] { pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); },
            [&] { return g.heroY == 3 && g.heroTargetY == 3; });
  steps.Add("let go of the d-pad",
            [&] {
              walked = dump();
              pad.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
            },
            [&] { return !held(scan::kDown); });
  settle("the walk");

  steps.Add("strike to the right with A",
            [&] {
              pad.Set(SDL_CONTROLLER_BUTTON_A, true);
              pad.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
            },
            [&] { return CellCode(g, 2, 3) != 'b'; });
  steps.Add("let go of A and the d-pad",
            [&] {
              struck = dump();
              pad.Set(SDL_CONTROLLER_BUTTON_A, false);
              pad.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
            },
            [&] { return !held(scan::kSpace) && !held(scan::kRight); });
  settle("the blow");

  steps.Add("wait with Y until the monsters have moved",
            [&] {
              beforeWait = dump();
              monstersBeforeWait = monsters();
              pad.Set(SDL_CONTROLLER_BUTTON_Y, true);
            },
            [&] { return monsters() != monstersBeforeWait; });
  steps.Add("let go of Y", [&] { waiting = dump(); pad.Set(SDL_CONTROLLER_BUTTON_Y, false); },
            [&] { return !held(scan::kPeriod); });
  settle("the wait");

  steps.Add("hold B", [&] { pad.Set(SDL_CONTROLLER_BUTTON_B, true); },
            [&] { return held(scan::kS); });
  steps.Add("unplug the controller with B held",
            [&] {
              bHeld = dump();
              pad.Unplug();
            },
            [&] { return !held(scan::kS); });
  steps.Add("the controller closed", [&] { unplugged = dump(); },
            [&] { return !pad.OpenedByTheGame(); });

  try {
    RunGame(g, "");
    FAIL() << "the game ended by itself";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.reason, ExitReason::kScriptEnd) << ExitName(e.reason);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  RemoveKeyboardHook(g);
  g.files.CloseAll();

  // The d-pad walked the hero down the corridor to its end.
  EXPECT_EQ(walked["state"]["heroX"], 1);
  EXPECT_EQ(walked["state"]["heroY"], 3);
  EXPECT_EQ(walked["keysHeld"], Dump::array({scan::kDown})) << walked["keysHeld"];
  // A with the d-pad struck the block to the right: it is floor now; the hero stayed.
  EXPECT_EQ(walked["map"][3].get<std::string>().substr(2, 1), "b");
  EXPECT_EQ(struck["map"][3].get<std::string>().substr(2, 1), " ");
  EXPECT_EQ(struck["state"]["heroX"], 1);
  EXPECT_EQ(struck["state"]["heroY"], 3);
  EXPECT_EQ(struck["state"]["heroFacing"], static_cast<int>(kFacingRight));
  EXPECT_EQ(struck["keysHeld"], Dump::array({scan::kSpace, scan::kRight})) << struck["keysHeld"];
  // Y waited: the monsters moved while the hero and the map stayed as they were.
  EXPECT_EQ(waiting["keysHeld"], Dump::array({scan::kPeriod})) << waiting["keysHeld"];
  EXPECT_NE(waiting["monsters"], beforeWait["monsters"]);
  EXPECT_EQ(waiting["map"], beforeWait["map"]);
  EXPECT_EQ(waiting["state"]["heroX"], 1);
  EXPECT_EQ(waiting["state"]["heroY"], 3);
  // Pulled out with B held, the controller let go of the game's S.
  EXPECT_EQ(bHeld["keysHeld"], Dump::array({scan::kS})) << bHeld["keysHeld"];
  EXPECT_EQ(unplugged["keysHeld"], Dump::array()) << unplugged["keysHeld"];
}

}  // namespace
}  // namespace runeward
