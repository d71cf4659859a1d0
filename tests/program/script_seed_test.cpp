// The "seed N" command of input scripts: the seed a recorded session was played with.

#include <gtest/gtest.h>

#include "program/input_script.h"
#include "platform/program_exit.h"

namespace runeward {
namespace {

TEST(ScriptSeed, IsTakenFromTheScript) {
  EXPECT_EQ(ScriptSeed(ParseScript("# recorded\nseed 56898\nframes 3\n")), 56898.0);
  EXPECT_EQ(ScriptSeed(ParseScript("frames 3\nSEED   0.5  \n")), 0.5);
  EXPECT_EQ(ScriptSeed(ParseScript("seed -12\n")), -12.0);
  EXPECT_FALSE(ScriptSeed(ParseScript("frames 3\n")).has_value());
}

TEST(ScriptSeed, BadSeedsNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"seed\n", "script line 1: 'seed' needs a number"},
      {"frames 1\nseed noon\n", "script line 2: 'seed' needs a number"},
      {"seed 5x\n", "script line 1: 'seed' needs a number"},
      {"seed nan\n", "script line 1: 'seed' needs a number"},
      {"seed 1\nseed 2\n", "script line 2: a second 'seed' (the first is on line 1)"},
  };
  for (const auto& c : cases) {
    try {
      ParseScript(c.script);
      ADD_FAILURE() << "no error for " << c.script;
    } catch (const ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.script;
    }
  }
}

TEST(ScriptSeed, TakesNoTurnWhenTheScriptRuns) {
  // The seed is used before the game starts; in the run it is passed over at once.
  ScriptRunner runner(ParseScript("seed 3\npress Up\n"));
  std::vector<uint8_t> keys;
  runner.ConnectHost({.deliverKey = [&](uint8_t code) { keys.push_back(code); },
                      .typeText = nullptr,
                      .hookInstalled = [] { return true; },
                      .framesShown = [] { return int64_t{0}; }});
  runner.OnPoll(false);
  EXPECT_EQ(keys, std::vector<uint8_t>{72});
  EXPECT_THROW(runner.OnPoll(false), ProgramExit);
}

}  // namespace
}  // namespace runeward
