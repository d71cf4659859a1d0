// F1 in play: the keys screen comes and goes without taking a turn.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "program/key_help.h"
#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::ReadFile;
using testing::WriteFile;

struct KeysScreenTest : testing::BundledDataTest {
  nlohmann::json Play(const std::string& name, const std::string& script) {
    WriteFile(dir, name + ".txt", script);
    const auto result = testing::RunProgram(
        dir, {"--data", data.string(), "--seed", "3", "--script", (dir / (name + ".txt")).string(),
              "--max-frames", "5000", "--dump", (dir / (name + ".json")).string()});
    EXPECT_EQ(result.status, 0) << result.err;
    return nlohmann::json::parse(ReadFile(dir / (name + ".json")));
  }
};

TEST_F(KeysScreenTest, TheKeysScreenTakesNoTurnAndLeavesThePlayAsItWas) {
  const std::string toPlay = "idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\ntap Enter\nframes 20\n";
  // The screen is closed by a key of play, Space (a blow), and by Escape (leaving).
  nlohmann::json plain = Play("plain", toPlay + "frames 20\n");
  for (const std::string closer : {"Space", "Esc", "F1"}) {
    nlohmann::json shown = Play("shown", toPlay + "tap F1\nidle\ntap " + closer + "\nframes 20\n");
    EXPECT_EQ(shown["frames"], plain["frames"].get<int>() + 1) << "one frame of the keys screen";
    // The pacing's own fields follow the clock, which the shown frame moved on.
    for (const char* pacing : {"framesThisSecond", "framesLastSecond", "frameDelay", "lastClockText"}) {
      shown["state"].erase(pacing);
      plain["state"].erase(pacing);
    }
    shown.erase("frames");
    nlohmann::json expected = plain;
    expected.erase("frames");
    EXPECT_EQ(shown, expected) << closer;
  }
}

TEST(KeyHelpTest, TheScreenNamesTheKeysAsBound) {
  KeyHelpSources sources;
  sources.keys.Bind(0, {*KeyOfName("w")});
  sources.keys.Bind(4, {*KeyOfName("lctrl"), *KeyOfName("space")});
  const std::vector<std::string> plain = KeyHelpLines(sources);
  EXPECT_EQ(plain[1], "Walk up       W");
  EXPECT_EQ(plain[5], "Strike (aim)  Lctrl, Space");
  EXPECT_EQ(plain.size(), 14u) << "a title, twelve actions and the way back";
  sources.controller = true;
  sources.window = true;
  const std::vector<std::string> full = KeyHelpLines(sources);
  EXPECT_EQ(full.size(), 18u) << "the controller's three lines and the window's keys";
  EXPECT_NE(full[13].find("A strike"), std::string::npos);
  // Every line fits the screen and is written in the font's glyphs.
  const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890.,!?:/\\-_$'() ";
  for (const std::string& line : full) {
    const std::string text = line.rfind("[C]", 0) == 0 ? line.substr(3) : line;
    EXPECT_LE(text.size(), 37u) << line;
    EXPECT_EQ(text.find_first_not_of(glyphs), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace runeward
