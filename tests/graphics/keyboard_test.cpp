/*
 * Checks how scan code bytes become entries of keyState, when the installed hook lets them
 * through, and when the key waits return. The handler is fed bytes directly; the hook tests press
 * keys on the host. The wait tests mostly run a script, in which each idle ends a batch of input,
 * and read the script position afterwards to see how far the wait got. A wait that can never be
 * satisfied runs out of script and ends in ProgramExit, which EndsWithScript turns into a result.
 */
#include "graphics/keyboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward {
namespace {

// A game whose input comes from a script, with the keyboard hook installed.
struct ScriptedGame {
  // The order of these members matters: game is built from host and dir, so both must be declared
  // before it.
  std::filesystem::path dir = testing::MakeTempDataDir();
  HeadlessHost host;
  Game game{host, dir};

  explicit ScriptedGame(const char* script)
      : host(std::make_unique<ScriptRunner>(ParseScript(script))) {
    BuildKeyboardRoutines(game);
    InstallKeyboardHook(game);
  }
  ~ScriptedGame() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // Index of the next script command to run, counted from 0. After a wait it is the idle at which
  // the script stopped.
  size_t ScriptPosition() { return host.script()->position(); }
};

// Indexes come out in ascending order, so expected lists must be sorted.
std::vector<int> Held(const Game& g) {
  std::vector<int> held;
  for (int i = 0; i < kKeyCount; ++i) {
    if (g.keyState[i] != 0) held.push_back(i);
  }
  return held;
}

// False if the wait returns or the program exits for another reason.
bool EndsWithScript(const std::function<void()>& wait) {
  try {
    wait();
  } catch (const ProgramExit& e) {
    return e.reason == ExitReason::kScriptEnd;
  }
  return false;
}

// --- The handler --------------------------------------------------------------------

struct HandlerCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<int> held;  // afterwards, starting with index 96 held
};

class KeyboardHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(KeyboardHandlerTest, KeepsKeyStateCurrent) {
  testing::TestGame t;
  // 96 is 0xE0 without its top bit. It is held beforehand so that the prefix clearing it can be
  // seen.
  t.game.keyState[96] = 1;
  for (uint8_t byte : GetParam().bytes) KeyboardHandler(t.game, byte);
  EXPECT_EQ(Held(t.game), GetParam().held);
}

// A byte below 0x80 sets the entry of that index; one with the top bit set clears the entry of its
// low seven bits. So 0x1C sets 28 and 0x9C clears it, and 0xE1 and 0xFA clear 97 and 122.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyboardHandlerTest,
    ::testing::Values(
        HandlerCase{"MakeCode", {0x1C}, {28, 96}},
        HandlerCase{"MakeThenBreak", {0x1C, 0x9C}, {96}},
        HandlerCase{"AutoRepeatStoresOneAgain", {0x39, 0x39, 0x39}, {57, 96}},
        HandlerCase{"RepeatsThenOneBreak", {0x39, 0x39, 0xB9}, {96}},
        // The separate cursor keys arrive behind 0xE0: they are the keypad's keys, and
        // the prefix clears 96 instead of setting it.
        HandlerCase{"CursorUp", {0xE0, 0x48}, {72}},
        HandlerCase{"CursorUpReleased", {0xE0, 0x48, 0xE0, 0xC8}, {}},
        HandlerCase{"PrefixE1ClearsNinetySeven", {0x61, 0xE1}, {96}},
        HandlerCase{"ReplyFAClearsItsIndex", {0x7A, 0xFA}, {96}},
        HandlerCase{"ZeroSetsIndexZero", {0x00}, {0, 96}},
        HandlerCase{"BreakOfAKeyNotHeld", {0x81}, {96}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyboardHookTest, KeysReachKeyStateOnlyWhileTheHookIsInstalled) {
  testing::TestGame t;
  t.host.PressKey(scan::kEnter);
  EXPECT_TRUE(Held(t.game).empty());

  BuildKeyboardRoutines(t.game);
  InstallKeyboardHook(t.game);
  EXPECT_EQ(t.game.hookInstalled, -1);
  t.host.PressKey(scan::kEnter);
  t.host.TypeCharacters("x");  // typed while the hook is in: lost
  EXPECT_EQ(Held(t.game), std::vector<int>{28});

  RemoveKeyboardHook(t.game);
  // The flag stays -1 after removal, which is why a later install does nothing.
  EXPECT_EQ(t.game.hookInstalled, -1);
  // This release never reaches the handler, so Enter remains held in keyState.
  t.host.ReleaseKey(scan::kEnter);
  t.host.PressKey(scan::kS);
  EXPECT_EQ(Held(t.game), std::vector<int>{28});  // frozen as the hook left it
  EXPECT_EQ(t.host.ReadTypedKey(), "");
  t.host.TypeCharacters("y");
  EXPECT_EQ(t.host.ReadTypedKey(), "y");
}

TEST(KeyboardHookTest, InstallingTwiceInstallsOnceAndNeverAgainAfterRemoval) {
  testing::TestGame t;
  InstallKeyboardHook(t.game);
  InstallKeyboardHook(t.game);
  RemoveKeyboardHook(t.game);
  t.host.PressKey(scan::kSpace);
  EXPECT_TRUE(Held(t.game).empty());
  // One removal is enough after two installs, so the second added nothing.
  EXPECT_FALSE(t.host.HasKeySink());

  InstallKeyboardHook(t.game);  // hookInstalled stays -1: the hook does not come back
  t.host.PressKey(scan::kSpace);
  EXPECT_TRUE(Held(t.game).empty());
}

TEST(KeyboardHookTest, RemovingBeforeInstallingDoesNothing) {
  testing::TestGame t;
  RemoveKeyboardHook(t.game);
  // With no hook in place the flag stays 0, and the install that follows still works.
  EXPECT_EQ(t.game.hookInstalled, 0);
  InstallKeyboardHook(t.game);
  t.host.PressKey(scan::kSpace);
  EXPECT_EQ(Held(t.game), std::vector<int>{57});
}

TEST(KeyboardHookTest, ScriptedPressesWhileRemovedChangeNoKeyState) {
  ScriptedGame s("press Enter\nidle\npress Space\nrelease Enter\nidle");
  // Poll(false) runs the commands up to the first idle; Poll(true) goes past it and runs the next
  // batch, stopping at index 4.
  s.host.Poll(false);
  EXPECT_EQ(Held(s.game), std::vector<int>{28});
  RemoveKeyboardHook(s.game);
  s.host.Poll(true);
  EXPECT_EQ(s.ScriptPosition(), 4u);
  EXPECT_EQ(Held(s.game), std::vector<int>{28});
}

// --- The waits ----------------------------------------------------------------------

TEST(WaitForKeyTest, WaitsForItsKeyAndIgnoresEveryOther) {
  ScriptedGame s("press Space\nidle\npress Esc\nrelease Space\nidle\npress Enter\nidle");
  // Space and Esc each end a batch without ending the wait. Esc is never released, so it is still
  // held with Enter afterwards.
  WaitForKey(s.game, scan::kEnter);
  EXPECT_EQ(s.ScriptPosition(), 6u);  // returned right after Enter, at the last idle
  EXPECT_EQ(Held(s.game), (std::vector<int>{1, 28}));
}

TEST(WaitForKeyTest, NeverReturnsOnOtherKeys) {
  ScriptedGame s("press Space\nidle\npress Esc\nidle\npress 89\nidle");
  EXPECT_TRUE(EndsWithScript([&] { WaitForKey(s.game, scan::kEnter); }));
}

TEST(WaitForKeyTest, AnyKeyMeansScanCodesOneTo88) {
  // 0, 89 and 127 lie just outside the range or at the end of the table and must not end the wait;
  // 88 is the last code that does.
  ScriptedGame s("press 00\nidle\npress 89\nidle\npress 127\nidle\npress 88\nidle");
  WaitForKey(s.game, kAnyKey);
  EXPECT_EQ(s.ScriptPosition(), 7u);
  EXPECT_EQ(Held(s.game), (std::vector<int>{0, 88, 89, 127}));
}

TEST(WaitForKeyTest, AKeyAlreadyHeldReturnsWithoutWaiting) {
  testing::TestGame t;  // no script: any wait that blocks ends the run
  InstallKeyboardHook(t.game);
  t.host.PressKey(scan::kEnter);
  WaitForKey(t.game, scan::kEnter);
  WaitForKey(t.game, kAnyKey);
  // Enter is still held, since the waits do not clear keyState, but it does not count as Space.
  EXPECT_TRUE(EndsWithScript([&] { WaitForKey(t.game, scan::kSpace); }));
}

TEST(WaitForKeyReleaseTest, ReturnsAtOnceWhenNothingIsHeld) {
  testing::TestGame t;
  InstallKeyboardHook(t.game);
  // There is nothing to compare: a wait that blocked would throw ProgramExit and fail the test.
  WaitForKeyRelease(t.game, kAnyKey);
  WaitForKeyRelease(t.game, scan::kEnter);
}

TEST(WaitForKeyReleaseTest, KeysAboveEightyEightAndIndexZeroDoNotDelayIt) {
  testing::TestGame t;
  InstallKeyboardHook(t.game);
  t.host.PressKey(0);
  t.host.PressKey(89);
  t.host.PressKey(127);
  WaitForKeyRelease(t.game, kAnyKey);
  // 88 is the highest index the any-key wait looks at, so holding it does block.
  t.host.PressKey(88);
  EXPECT_TRUE(EndsWithScript([&] { WaitForKeyRelease(t.game, kAnyKey); }));
}

TEST(WaitForKeyReleaseTest, AnyKeyWaitsUntilEveryKeyIsUp) {
  ScriptedGame s("press Up\npress Left\nidle\nrelease Up\nidle\nrelease Left\nidle");
  // Runs both presses first. Without this poll nothing would be held yet and the wait would return
  // at once.
  s.host.Poll(false);
  WaitForKeyRelease(s.game, kAnyKey);
  EXPECT_EQ(s.ScriptPosition(), 6u);
  EXPECT_TRUE(Held(s.game).empty());
}

TEST(WaitForKeyReleaseTest, AGivenKeyWaitsForThatKeyAlone) {
  ScriptedGame s("press Enter\npress Space\nidle\nrelease Enter\nidle");
  s.host.Poll(false);
  // Returns at the last idle, index 4, although Space is still down.
  WaitForKeyRelease(s.game, scan::kEnter);
  EXPECT_EQ(s.ScriptPosition(), 4u);
  EXPECT_EQ(Held(s.game), std::vector<int>{57});
}

}  // namespace
}  // namespace runeward
