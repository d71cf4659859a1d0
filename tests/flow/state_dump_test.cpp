/*
 * Checks the JSON picture of a running game that StateDump builds and WriteStateDump saves. A test
 * changes the game or its host, takes a dump, and looks at the fields that should have followed.
 * Besides plain values this covers what needs converting on the way: bytes that are not ASCII,
 * zero bytes in map rows, the list of held keys, and the hash that stands for the screen.
 */
#include "flow/state_dump.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_game.h"

namespace runeward {
namespace {

using json = nlohmann::ordered_json;

// A view without a copy, so the text must outlive the result. The string literals used below do.
std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// FNV-1a mixes in each byte before multiplying. Doing it the other way round is a different hash,
// FNV-1, and would already miss the value for "a".
TEST(Fnv1aTest, KnownValues) {
  EXPECT_EQ(Fnv1a64(BytesOf("")), 14695981039346656037ULL);
  EXPECT_EQ(Fnv1a64(BytesOf("a")), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(Fnv1a64(BytesOf("foobar")), 0x85944171f73967e8ULL);
}

TEST(ScreenHashTest, IsTheFnvOfTheScreenInSixteenLowerCaseHexDigits) {
  testing::TestGame t;
  // FNV-1a 64 of 64,000 zero bytes, worked out apart from this code.
  EXPECT_EQ(ScreenHash(t.host), "dd14fcc6528cab25");
}

TEST(ScreenHashTest, ChangesWithAnySinglePixel) {
  testing::TestGame t;
  std::string blank = ScreenHash(t.host);
  // The first pixel, the end of the first row, one in the middle and the very last one, so a hash
  // that stops short or skips part of the screen is caught. Each is put back to 0 before the next,
  // so every comparison is about a single pixel.
  for (int pixel : {0, 319, 320 * 100 + 160, kScreenPixels - 1}) {
    t.host.screen[pixel] = 1;
    EXPECT_NE(ScreenHash(t.host), blank) << pixel;
    t.host.screen[pixel] = 0;
  }
  EXPECT_EQ(ScreenHash(t.host), blank);
}

// t has to come before g, which refers into it.
struct StateDumpTest : ::testing::Test {
  testing::TestGame t;
  Game& g = t.game;
};

// The frame count is the host's own, raised by each ShowFrame. A missing error is written as null
// and not left out, so readers can rely on the key being there.
TEST_F(StateDumpTest, ExitErrorAndFrames) {
  t.host.ShowFrame();
  t.host.ShowFrame();
  json running = StateDump(g, kExitRunning, std::nullopt);
  EXPECT_EQ(running["exit"], "running");
  EXPECT_TRUE(running["error"].is_null());
  EXPECT_EQ(running["frames"], 2);
  json failed = StateDump(g, kExitFileError, std::string("File not found"));
  EXPECT_EQ(failed["exit"], "file-error");
  EXPECT_EQ(failed["error"], "File not found");
}

TEST_F(StateDumpTest, ExitNames) {
  EXPECT_EQ(ExitName(ExitReason::kFatalStop), "fatal-stop");
  EXPECT_EQ(ExitName(ExitReason::kProgramEnd), "program-end");
  EXPECT_EQ(ExitName(ExitReason::kScriptEnd), "script-end");
  EXPECT_EQ(ExitName(ExitReason::kFrameLimit), "frame-limit");
}

TEST_F(StateDumpTest, StateHasEveryFieldByNameWithItsValue) {
  g.heroX = 12;
  g.score = -300;
  g.fastMode = -1;
  g.frameDelay = 100000;  // wider than 16 bits
  g.campaignDir = "forest";
  g.lastClockText = "12:00:01";
  json state = StateDump(g, kExitRunning, std::nullopt)["state"];
  EXPECT_EQ(state["heroX"], 12);
  EXPECT_EQ(state["score"], -300);
  EXPECT_EQ(state["fastMode"], -1);
  EXPECT_EQ(state["frameDelay"], 100000);
  EXPECT_EQ(state["campaignDir"], "forest");
  EXPECT_EQ(state["lastClockText"], "12:00:01");
  EXPECT_EQ(state["mapFileName"], "");
  // These fields are only checked for being present, since the test gives them no value of its
  // own.
  for (const char* name : {"heroY", "turnTaken", "mapStartScore", "delayDivisor",
                           "targetFrameRate", "cloud2Shape", "screenLost", "objective"}) {
    EXPECT_TRUE(state.contains(name)) << name;
  }
  // Every field must come out as a whole number or a string; a flag written as a JSON boolean
  // would fail here.
  for (const auto& [name, value] : state.items()) {
    EXPECT_TRUE(value.is_number_integer() || value.is_string()) << name;
  }
}

TEST_F(StateDumpTest, MapRowsAreThirtyCharactersWithZeroBytes) {
  for (int x = 0; x < kMapWidth; ++x) g.mapGrid.Set(x, 0, '#');
  g.mapGrid.Set(3, 1, 'k');
  g.mapGrid.Set(-1, 1, 'x');  // outside the map area: not part of the dump
  json dump = StateDump(g, kExitRunning, std::nullopt);
  ASSERT_EQ(dump["map"].size(), 15u);
  EXPECT_EQ(dump["map"][0], std::string(30, '#'));
  // Built with an explicit length because a literal would end at its first zero byte. Cells never
  // set hold 0, and the row must still be 30 characters long.
  std::string row1 = std::string(30, '\0');
  row1[3] = 'k';
  EXPECT_EQ(dump["map"][1], row1);
  EXPECT_NE(dump.dump().find(R"("\u0000\u0000\u0000k\u0000)"), std::string::npos);
}

TEST_F(StateDumpTest, BytesAboveAsciiBecomeOneCharacterEach) {
  g.mapGrid.Set(0, 0, '\xDB');
  g.objective = "caf\xE9";
  // Goes through text and back on purpose: JSON text must be UTF-8, and the library throws when
  // asked to write a lone byte such as 0xE9. Each high byte becomes the character with the same
  // number, so 0xDB turns into the two bytes C3 9B.
  json dump = json::parse(StateDump(g, kExitRunning, std::nullopt).dump());
  EXPECT_EQ(dump["map"][0].get<std::string>().substr(0, 2), "\xC3\x9B");
  EXPECT_EQ(dump["state"]["objective"], "caf\xC3\xA9");
}

// All 20 monster places are written, unused ones with kind 0, so an index in the dump is an index
// in the table. Effects are only counted, by a life above 0: places 0 and 49 count and 10 does
// not, giving 2. Held keys come out in ascending order, although 72 was set before 1.
TEST_F(StateDumpTest, MonstersEffectsAndKeys) {
  g.monsterTable[4] = Monster{2, 7, 8, 3, 1, -2, 5, 4};
  g.effectList[0].life = 5;
  g.effectList[49].life = 1;
  g.effectList[10].life = 0;
  g.keyState[72] = 1;
  g.keyState[1] = 1;
  json dump = StateDump(g, kExitRunning, std::nullopt);
  ASSERT_EQ(dump["monsters"].size(), 20u);
  // An ordered_json object compares its keys in order too, so this also fixes the order in which
  // the fields are written.
  EXPECT_EQ(dump["monsters"][4], (json{{"kind", 2}, {"x", 7}, {"y", 8}, {"facing", 3},
                                       {"walking", 1}, {"offsetX", -2}, {"offsetY", 5},
                                       {"direction", 4}}));
  EXPECT_EQ(dump["monsters"][0]["kind"], 0);
  EXPECT_EQ(dump["effects"], 2);
  EXPECT_EQ(dump["keysHeld"], (json{1, 72}));
}

TEST_F(StateDumpTest, TextScreenOnlyWhileShown) {
  EXPECT_TRUE(StateDump(g, kExitRunning, std::nullopt)["textScreen"].is_null());
  t.host.SetTextMode();
  t.host.PrintTextLine(2, 3, 4, "File not found");
  json text = StateDump(g, kExitRunning, std::nullopt)["textScreen"];
  ASSERT_EQ(text.size(), 25u);
  // Row 2 and column 3 are counted from 1, so the text lands in element 1 after two spaces: 2 + 14
  // + 64 = 80 characters.
  EXPECT_EQ(text[1], "  File not found" + std::string(64, ' '));
  EXPECT_EQ(text[0], std::string(80, ' '));
}

TEST_F(StateDumpTest, ScreenHashFollowsTheScreen) {
  std::string before = StateDump(g, kExitRunning, std::nullopt)["screenHash"];
  EXPECT_EQ(before, ScreenHash(t.host));
  t.host.screen[1234] = 9;
  EXPECT_NE(StateDump(g, kExitRunning, std::nullopt)["screenHash"], before);
}

TEST_F(StateDumpTest, WrittenFileIsTheDump) {
  g.score = 77;
  auto path = t.dir / "state.json";
  WriteStateDump(g, path, ExitName(ExitReason::kScriptEnd), std::nullopt);
  json read = json::parse(testing::ReadFile(path));
  EXPECT_EQ(read, StateDump(g, "script-end", std::nullopt));
  // A missing folder is not created; the failure is reported by throwing.
  EXPECT_THROW(WriteStateDump(g, t.dir / "no" / "such.json", kExitRunning, std::nullopt),
               std::runtime_error);
}

}  // namespace
}  // namespace runeward
