// A map's hint, played through the program on the tutorial's first map: the banner line
// shows it when the map starts, keeps it while nothing uses a turn, and shows the
// objective again from the hero's first turn on.

#include <gtest/gtest.h>

#include <string>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::ReadFile;
using testing::WriteFile;

using HintBannerTest = testing::BundledDataTest;

TEST_F(HintBannerTest, ShownUntilTheFirstTurn) {
  ASSERT_NE(ReadFile(data / "tutorial" / "local.dat").find("hint,"), std::string::npos)
      << "the tutorial's first map gives a hint";
  auto shot = [&](const char* name) { return "screen " + (dir / name).string() + "\n"; };
  WriteFile(dir, "input.txt",
            "idle\ntap Enter\nidle\ntap Enter\nframes 3\ntap Enter\nframes 5\n" + shot("start.raw") +
                "press S\ntap Left\nrelease S\nframes 3\n" +  // no arrows: no turn
                shot("no-turn.raw") + "tap Down\nframes 10\n" + shot("moved.raw"));
  auto result = testing::RunProgram(dir, {"--data", data.string(), "--seed", "3", "--script",
                                          (dir / "input.txt").string(), "--max-frames", "2000"});
  ASSERT_EQ(result.status, 0) << result.err;

  // The saved background holds the objective's banner line.
  const std::string background = ReadFile(data / "tempscrn.bsp");
  ASSERT_GE(background.size(), 11u + 64000u);
  auto bannerIsTheObjective = [&](const char* name) {
    const std::string screen = ReadFile(dir / name);
    EXPECT_EQ(screen.size(), 64000u) << name;
    return screen.compare(320 * 176, 320 * 8, background, 11 + 320 * 176, 320 * 8) == 0;
  };
  EXPECT_FALSE(bannerIsTheObjective("start.raw")) << "the hint, as the map starts";
  EXPECT_FALSE(bannerIsTheObjective("no-turn.raw")) << "a key that uses no turn leaves it";
  EXPECT_TRUE(bannerIsTheObjective("moved.raw")) << "the objective, after the first step";
}

}  // namespace
}  // namespace runeward
