// The restart key, played by input scripts through the program: Backspace asks in the
// banner line, Backspace again plays the map from its start, any other key goes on.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// A room with treasure beside the hero and the item far off, so that nothing ends the
// map by itself.
std::string Room() {
  const std::string wall(30, 'w');
  const std::string inner = "w" + std::string(28, ' ') + "w";
  std::string text = wall + "\r\nw*$" + std::string(25, ' ') + "iw\r\n";
  for (int y = 2; y < 14; ++y) text += inner + "\r\n";
  return text + wall + "\r\n";
}

struct RestartKeyTest : testing::BundledDataTest {
  void SetUp() override {
    BundledDataTest::SetUp();
    if (HasFatalFailure()) return;
    // A campaign of one map of our own, first in the selector, with the tutorial's looks.
    fs::copy(data / "tutorial", data / "again", fs::copy_options::recursive);
    WriteFile(data / "again", "local.dat",
              "[MAP1]\r\nfilename, room\r\ntileset, dungeon\r\nobjective, item\r\nscreen-won, won\r\n"
              "screen-lost, lost\r\n[/MAP1]\r\n");
    WriteFile(data / "again", "room.dat", Room());
    WriteFile(data, "global.dat", "again, Again\r\n" + ReadFile(data / "global.dat"));
  }

  // From the start of the program onto the map, then a step onto the treasure.
  testing::ProgramResult Play(const std::string& answer) {
    const std::string question = (dir / "question.raw").string();
    WriteFile(dir, "input.txt",
              "idle\ntap Enter\nidle\ntap Enter\nframes 3\n"  // the intro, then the selector
              "tap Enter\nframes 5\n"                          // the campaign's map
              "tap Right\nframes 12\n"                         // the treasure is taken
              "press Backspace\nframes 2\nrelease Backspace\nidle\n"  // the question waits
              "screen " + question + "\n" + answer + "frames 5\n");
    return testing::RunProgram(dir, {"--data", data.string(), "--seed", "5", "--script",
                                     (dir / "input.txt").string(), "--dump", (dir / "dump.json").string(),
                                     "--max-frames", "3000"});
  }

  nlohmann::json Dump() { return nlohmann::json::parse(ReadFile(dir / "dump.json")); }

  // Whether the banner rows of the question's screen differ from the map's background.
  bool QuestionShown() {
    const std::string screen = ReadFile(dir / "question.raw");
    const std::string background = ReadFile(data / "tempscrn.bsp");
    if (screen.size() != 64000 || background.size() < 11 + 64000) return false;
    return screen.compare(320 * 176, 320 * 8, background, 11 + 320 * 176, 320 * 8) != 0;
  }
};

TEST_F(RestartKeyTest, BackspaceTwiceRestartsTheMapWithItsTreasure) {
  auto result = Play("tap Backspace\nidle\ntap Enter\n");  // yes; the lost picture waits
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(QuestionShown());
  auto dump = Dump();
  EXPECT_EQ(dump["exit"], "script-end");
  EXPECT_EQ(dump["state"]["mapFileName"], "room");
  EXPECT_EQ(dump["state"]["score"], 0) << "the map's start score";
  EXPECT_EQ(dump["state"]["heroX"], 1);
  EXPECT_EQ(dump["map"][1].get<std::string>().substr(0, 3), "w $") << "the treasure is back";
}

TEST_F(RestartKeyTest, AnyOtherKeyGoesOnWithTheMap) {
  for (const char* key : {"Esc", "Left", "Enter"}) {
    SCOPED_TRACE(key);
    auto result = Play(std::string("tap ") + key + "\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(QuestionShown());
    auto dump = Dump();
    EXPECT_EQ(dump["exit"], "script-end");
    EXPECT_EQ(dump["state"]["score"], 10) << "the treasure stays taken";
    EXPECT_EQ(dump["state"]["heroX"], 2) << "the answer is not a move";
    EXPECT_EQ(dump["state"]["mapLoopDone"], 0) << "Escape as the answer does not leave the map";
    EXPECT_EQ(dump["map"][1].get<std::string>().substr(0, 3), "w  ");
  }
}

}  // namespace
}  // namespace runeward
