// Whole games on the bundled data, played by input scripts through the program itself.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

// A 30x15 map walled all round, with the given text from the second cell of row 1.
std::string WalledMap(const std::string& row1) {
  std::string wall(30, 'w');
  std::string inner = "w" + std::string(28, ' ') + "w";
  std::string first = "w" + row1 + std::string(28 - row1.size(), ' ') + "w";
  std::string text = wall + "\r\n" + first + "\r\n";
  for (int y = 2; y < 14; ++y) text += inner + "\r\n";
  return text + wall + "\r\n";
}

// Ten entries of a high-score file, best first.
std::string HighScores(std::initializer_list<int> scores) {
  std::string text;
  int rank = 1;
  for (int score : scores) {
    std::string name = "PLAYER" + std::to_string(rank++);
    name.resize(8, ' ');
    text += name + "\r\n " + std::to_string(score) + " \r\n";
  }
  return text;
}

// From the start of the program to the campaign selector.
const char* kToSelector =
    "idle\n"          // the first picture waits for a key
    "tap Enter\n"     // the logo is revealed over it
    "idle\n"
    "tap Enter\n"     // on to the selector
    "frames 3\n";

struct GameRunTest : testing::BundledDataTest {

  // The first campaign of the list, as the selector turns it into a directory.
  std::string FirstCampaign() {
    std::string list = ReadFile(data / "global.dat");
    std::string directory = list.substr(0, list.find_first_of(",\r\n"));
    for (char& c : directory) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!directory.empty() && directory.back() == ' ') directory.pop_back();
    return directory;
  }

  // The first tileset named in the custom list.
  std::string FirstCustomTileset() {
    std::string list = ReadFile(data / "custom" / "custom.txt");
    size_t separator = list.find("--------");
    size_t start = list.find_first_not_of("\r\n", separator + 8);
    return list.substr(start, list.find_first_of("\r\n", start) - start);
  }

  // Custom maps of our own in front of the bundled ones.
  void CustomMaps(std::initializer_list<std::pair<std::string, std::string>> maps) {
    std::string list;
    for (const auto& [name, text] : maps) {
      WriteFile(data / "custom", name + ".dat", text);
      list += name + "\r\n";
    }
    list += "--------\r\n" + FirstCustomTileset() + "\r\n--------\r\n";
    WriteFile(data / "custom", "custom.txt", list);
  }

  testing::ProgramResult Play(const std::string& script) {
    WriteFile(dir, "input.txt", script);
    return testing::RunProgram(dir, {"--data", data.string(), "--seed", "11", "--script",
                                     (dir / "input.txt").string(), "--dump",
                                     (dir / "dump.json").string(), "--screen-out",
                                     (dir / "screen.raw").string()});
  }

  nlohmann::json Dump() { return nlohmann::json::parse(ReadFile(dir / "dump.json")); }

  // Row y of the last screen equals row y of a full-screen picture of the data.
  bool ScreenRowShows(const std::string& picture, int y) {
    std::string screen = ReadFile(dir / "screen.raw");
    std::string file = ReadFile(data / picture);
    if (screen.size() != 64000 || file.size() != 64011) return false;
    return screen.compare(320 * y, 320, file, 11 + 320 * y, 320) == 0;
  }
};

TEST_F(GameRunTest, IntroLeadsToTheSelector) {
  auto result = Play(kToSelector);
  ASSERT_EQ(result.status, 0) << result.err;
  auto dump = Dump();
  EXPECT_EQ(dump["exit"], "script-end");
  EXPECT_GE(dump["frames"].get<int>(), 42) << "first picture, 40 reveal blocks, the selector";
  EXPECT_TRUE(ScreenRowShows("selector.bsp", 199));
}

TEST_F(GameRunTest, CustomMapsWonAndLost) {
  CustomMaps({{"e2ewin", WalledMap("*$i")}, {"e2elose", WalledMap("*$f")}});
  // In the setup: the objective becomes "item", so that a turn without monsters does
  // not win the map; then the map is played by two steps to the right.
  const std::string setItemObjective =
      "tap Down\nframes 1\ntap Down\nframes 1\ntap Down\nframes 1\ntap Down\nframes 1\n"
      "tap Right\nframes 1\n";
  const std::string play = "tap Enter\nframes 3\ntap Right\nframes 12\ntap Right\nframes 60\n";

  auto won = Play(std::string(kToSelector) + "tap C\nframes 1\n" + setItemObjective + play);
  ASSERT_EQ(won.status, 0) << won.err;
  auto dump = Dump();
  EXPECT_EQ(dump["state"]["score"], 10) << "a won custom map keeps its score";
  EXPECT_EQ(dump["state"]["campaignDir"], "custom");
  EXPECT_TRUE(ScreenRowShows("selector.bsp", 199)) << "back in the selector";

  auto lost = Play(std::string(kToSelector) + "tap C\nframes 1\ntap Right\nframes 1\n" +
                   setItemObjective + play);
  ASSERT_EQ(lost.status, 0) << lost.err;
  dump = Dump();
  EXPECT_EQ(dump["state"]["mapFileName"], "e2elose ");
  EXPECT_EQ(dump["state"]["score"], 0) << "a lost custom map returns with no score";
  EXPECT_TRUE(ScreenRowShows("selector.bsp", 199));
}

TEST_F(GameRunTest, CampaignQuitWithEscapeShowsTheHighScoresOnce) {
  std::string campaign = FirstCampaign();
  WriteFile(data / campaign, "high.txt", HighScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 5}));
  auto before = ReadFile(data / campaign / "high.txt");
  auto result = Play(std::string(kToSelector) +
                     "tap Enter\nframes 5\n"   // the first map of the first campaign
                     "tap Esc\nidle\n"        // the burst, then the table waits for a key
                     "screen " + (dir / "table.raw").string() + "\n"
                     "tap Enter\nframes 5\n");  // back to the selector
  ASSERT_EQ(result.status, 0) << result.err;
  std::string table = ReadFile(dir / "table.raw");
  std::string picture = ReadFile(data / campaign / "highscr.bsp");
  ASSERT_EQ(table.size(), 64000u);
  EXPECT_EQ(table.compare(0, 320 * 40, picture, 11, 320 * 40), 0)
      << "the high-score picture was shown";
  EXPECT_TRUE(ScreenRowShows("selector.bsp", 199)) << "then the selector, not the table again";
  EXPECT_EQ(ReadFile(data / campaign / "high.txt"), before) << "no entry, nothing saved";
}

TEST_F(GameRunTest, NameEnteredAfterACampaignIsSaved) {
  std::string campaign = FirstCampaign();
  WriteFile(data / campaign, "high.txt", HighScores({90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
  auto result = Play(std::string(kToSelector) +
                     "tap Enter\nframes 5\n"
                     "tap Esc\n"
                     "type Alice\\n\n"   // typed once the game takes characters
                     "frames 10\n"
                     "type x\n"          // the key that closes the table
                     "frames 10\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Dump()["exit"], "program-end");
  std::string saved = ReadFile(data / campaign / "high.txt");
  EXPECT_NE(saved.find("Alice   \r\n 0 \r\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.substr(0, 10), "PLAYER1 \r\n") << "older entries keep their ranks";
}

}  // namespace
}  // namespace runeward
