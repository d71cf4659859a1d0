#include "screens/high_scores.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "scripted_game.h"

namespace runeward {
namespace {

using testing::FilledScreenFile;
using testing::ScreenPixel;
using testing::ScriptedGame;

constexpr uint8_t kPictureColour = 190;

HighScoreTable TableOf(const std::vector<std::pair<std::string, int16_t>>& entries) {
  HighScoreTable table;
  for (size_t i = 0; i < entries.size(); ++i) {
    table[i] = HighScoreEntry{(entries[i].first + "        ").substr(0, 8), entries[i].second};
  }
  return table;
}

// The ten entries A..J with 100, 90, ... 10.
HighScoreTable Descending() {
  std::vector<std::pair<std::string, int16_t>> entries;
  for (int i = 0; i < 10; ++i) {
    entries.push_back({std::string(1, static_cast<char>('A' + i)), static_cast<int16_t>(100 - 10 * i)});
  }
  return TableOf(entries);
}

// The table as high.txt holds it.
std::string FileOf(const HighScoreTable& table) {
  std::string out;
  for (const HighScoreEntry& e : table) {
    std::string digits = std::to_string(e.score < 0 ? -e.score : e.score);
    out += e.name + "\r\n" + (e.score < 0 ? "-" : " ") + digits + " \r\n";
  }
  return out;
}

void ExpectTable(const HighScoreTable& actual, const HighScoreTable& expected) {
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].name, expected[i].name) << "entry " << i;
    EXPECT_EQ(actual[i].score, expected[i].score) << "entry " << i;
  }
}

TEST(EnterHighScoreTest, QualifyingScoresTakeTheirRank) {
  const std::string p = kPlaceholderName;
  struct Case {
    HighScoreTable before;
    int16_t score;
    int entry;
    HighScoreTable after;
  };
  const std::vector<Case> cases = {
      // Equal to the tenth: in its place, below it the old one is gone.
      {Descending(), 10, 9, TableOf({{"A", 100}, {"B", 90}, {"C", 80}, {"D", 70}, {"E", 60},
                                      {"F", 50}, {"G", 40}, {"H", 30}, {"I", 20}, {p, 10}})},
      // One point lower: nothing.
      {Descending(), 9, -1, Descending()},
      // A new best: all move down.
      {Descending(), 500, 0, TableOf({{p, 500}, {"A", 100}, {"B", 90}, {"C", 80}, {"D", 70},
                                       {"E", 60}, {"F", 50}, {"G", 40}, {"H", 30}, {"I", 20}})},
      // Below every older entry of the same score.
      {TableOf({{"A", 50}, {"B", 40}, {"C", 40}, {"D", 40}, {"E", 30}, {"F", 20}, {"G", 20},
                {"H", 10}, {"I", 5}, {"J", 5}}),
       40, 4,
       TableOf({{"A", 50}, {"B", 40}, {"C", 40}, {"D", 40}, {p, 40}, {"E", 30}, {"F", 20},
                {"G", 20}, {"H", 10}, {"I", 5}})},
      // Negative scores.
      {TableOf({{"A", 3}, {"B", 0}, {"C", -1}, {"D", -1}, {"E", -2}, {"F", -3}, {"G", -4},
                {"H", -5}, {"I", -6}, {"J", -7}}),
       -1, 4,
       TableOf({{"A", 3}, {"B", 0}, {"C", -1}, {"D", -1}, {p, -1}, {"E", -2}, {"F", -3},
                {"G", -4}, {"H", -5}, {"I", -6}})},
  };
  for (const Case& c : cases) {
    HighScoreTable table = c.before;
    EXPECT_EQ(EnterHighScore(table, c.score), c.entry) << "score " << c.score;
    ExpectTable(table, c.after);
  }
}

TEST(EnterHighScoreTest, AnOlderPlaceholderNameIsNotTakenForTheNewEntry) {
  HighScoreTable table = TableOf({{"A", 90}, {"B", 80}, {"C", 70}, {"D", 60}, {"E", 50},
                                  {"F", 40}, {"G", 30}, {"________", 20}, {"I", 10}, {"J", 0}});
  EXPECT_EQ(EnterHighScore(table, 45), 5);
  EXPECT_EQ(table[8].name, kPlaceholderName);
  EXPECT_EQ(table[8].score, 20);
}

TEST(HighScoreLineTest, LinesKeepTheirColumns) {
  const std::vector<std::tuple<int, std::string, int16_t, std::string>> cases = {
      {0, "ABCDE   ", 120, "[C]1 .ABCDE      120"},
      {9, "ABCDEFGH", 32767, "[C]10.ABCDEFGH 32767"},
      {4, "        ", 0, "[C]5 .             0"},
      {2, "X       ", -5, "[C]3 .X            -5"},
      {1, "Y       ", -32768, "[C]2 .Y        -32768"},
  };
  for (const auto& [j, name, score, line] : cases) {
    EXPECT_EQ(HighScoreLine(j, HighScoreEntry{name, score}), line);
  }
}

struct HighScoreRun {
  explicit HighScoreRun(const std::string& script, int16_t score,
                        const HighScoreTable& table = Descending())
      : s(script) {
    g.campaignDir = "camp";
    g.mapStartScore = score;
    g.score = static_cast<int16_t>(score + 77);  // points of an unfinished map do not count
    g.fontTable.fill(32767);
    s.Write("camp/highscr.bsp", FilledScreenFile(kPictureColour));
    s.Write("camp/high.txt", FileOf(table));
  }

  std::optional<ExitReason> Run() { return s.Run(ShowHighScores); }
  std::string Saved() const { return s.Read("camp/high.txt"); }

  ScriptedGame s;
  Game& g = s.game;
};

TEST(ShowHighScoresTest, ALowScoreOnlyShowsTheTable) {
  HighScoreRun run("idle\ntap Space\n", 9);
  ASSERT_EQ(run.Run(), std::nullopt);
  EXPECT_EQ(run.Saved(), FileOf(Descending()));
  EXPECT_EQ(run.g.hookInstalled, -1);
  EXPECT_TRUE(run.s.host.HasKeySink());
  // Ten lines of 17 characters from x = 92, 11 rows apart from y = 42, in colour 0.
  const Host& h = run.s.host;
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(ScreenPixel(h, 92, 42 + 11 * j), 0) << j;
    EXPECT_EQ(ScreenPixel(h, 91, 42 + 11 * j), kPictureColour) << j;
    EXPECT_EQ(ScreenPixel(h, 92 + 8 * 17 - 1, 42 + 11 * j + 7), 0) << j;
    EXPECT_EQ(ScreenPixel(h, 92 + 8 * 17, 42 + 11 * j), kPictureColour) << j;
  }
}

TEST(ShowHighScoresTest, ANameIsTypedSavedAndTheProgramEnds) {
  struct Case {
    std::string typed;  // the script's typed text, escapes and all
    std::string name;
    std::string left;   // typed characters never read
  };
  const std::vector<Case> cases = {
      {"ABCDE\\n", "ABCDE   ", ""},
      {"ABC\\bD\\n", "ABD     ", ""},
      {"\\bZ\\b\\bq\\n", "q       ", ""},
      {"\\n", "        ", ""},
      // Eight characters end the entry; the ninth is the key that closes the table.
      {"ABCDEFGHIJ", "ABCDEFGH", "J!"},
      {"[^`]\\\\_\\n", "[^`]\\_  ", ""},
      {"1 -9.A,\\e\\n", "A       ", ""},
  };
  for (const Case& c : cases) {
    // The script still waits for frames when the table is saved, so the run ends
    // through the game itself.
    HighScoreRun run("type " + c.typed + "\ntype !\nframes 1000\n", 120);
    EXPECT_EQ(run.Run(), ExitReason::kProgramEnd) << c.typed;

    HighScoreTable expected = Descending();
    EnterHighScore(expected, 120);
    expected[0].name = c.name;
    EXPECT_EQ(run.Saved(), FileOf(expected)) << c.typed;
    std::string left;
    for (std::string k; !(k = run.s.host.ReadTypedKey()).empty();) left += k;
    EXPECT_EQ(left, c.left) << c.typed;
  }
}

TEST(ShowHighScoresTest, TheSavedFileHoldsEveryLineWhole) {
  HighScoreRun run("type Bo\\n\ntype x\nframes 1000\n", 95);
  EXPECT_EQ(run.Run(), ExitReason::kProgramEnd);
  EXPECT_EQ(run.Saved(),
            "A       \r\n 100 \r\nBo      \r\n 95 \r\nB       \r\n 90 \r\nC       \r\n 80 \r\n"
            "D       \r\n 70 \r\nE       \r\n 60 \r\nF       \r\n 50 \r\nG       \r\n 40 \r\n"
            "H       \r\n 30 \r\nI       \r\n 20 \r\n");
}

TEST(ShowHighScoresTest, KeysWithoutACharacterAreIgnored) {
  HighScoreRun run("frames 1000\n", 120);
  // An arrow key, then the digits and a backspace on an empty name, then two letters.
  run.s.host.keys = {std::string("\0H", 2), std::string("\0K", 2), "7", "\b", "O", "k", "\r", "x"};
  EXPECT_EQ(run.Run(), ExitReason::kProgramEnd);
  HighScoreTable expected = Descending();
  EnterHighScore(expected, 120);
  expected[0].name = "Ok      ";
  EXPECT_EQ(run.Saved(), FileOf(expected));
}

TEST(ShowHighScoresTest, TheRowBeingTypedIsDrawnInItsOwnColour) {
  HighScoreRun run("type AB\nframes 40\n", 55);
  std::vector<std::pair<int, int>> entryRowColours;  // rank digit of rows 4 and 5
  run.s.host.onFrame = [&] {
    entryRowColours.push_back({ScreenPixel(run.s.host, 92, 42 + 11 * 4),
                               ScreenPixel(run.s.host, 92, 42 + 11 * 5)});
  };
  // The name is never finished: the run ends with the script.
  EXPECT_EQ(run.Run(), ExitReason::kScriptEnd);
  ASSERT_GE(entryRowColours.size(), 3u);
  // The first frame shows the whole table in colour 0, the later ones the entry row
  // (rank 6, y = 97) in colour 15.
  EXPECT_EQ(entryRowColours.front(), std::make_pair(0, 0));
  EXPECT_EQ(entryRowColours.back(), std::make_pair(0, 15));
  EXPECT_EQ(run.Saved(), FileOf(Descending()));
  // "AB" then the blanks of the name field: A's cell lit, the third name cell not.
  EXPECT_EQ(ScreenPixel(run.s.host, 92 + 8 * 3, 97), 15);
  EXPECT_EQ(ScreenPixel(run.s.host, 92 + 8 * 4, 97), 15);
  EXPECT_EQ(ScreenPixel(run.s.host, 92 + 8 * 5, 97), kPictureColour);
  EXPECT_EQ(ScreenPixel(run.s.host, 92 + 8 * 16, 97), 15);
}

TEST(ShowHighScoresTest, ABrokenTableIsAFileError) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "File not found"},
      {"A\r\n 10 \r\nB\r\n 9 \r\n", "Input past end of file"},
  };
  for (const auto& [file, error] : cases) {
    HighScoreRun run("", 50);
    if (file.empty()) {
      std::filesystem::remove(run.s.dir / "camp" / "high.txt");
    } else {
      run.s.Write("camp/high.txt", file);
    }
    try {
      run.Run();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), error);
    }
  }
}

#ifndef _WIN32
// A game killed while the table waits for its last key (a closed window, a closed tab)
// has already saved the name typed.
TEST(ShowHighScoresTest, TheNameIsSavedBeforeTheLastWait) {
  HighScoreRun run("type Bo\\n\nframes 1000\n", 95);
  // The child dies at the first wait for a typed character, the one after the name.
  run.s.host.onBlockedPoll = [&] {
    if (!run.s.host.HasKeySink()) ::raise(SIGKILL);
  };
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    try {
      run.Run();
    } catch (...) {
    }
    ::_exit(3);  // not killed: the table never waited
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself with " << status;
  HighScoreTable expected = Descending();
  EnterHighScore(expected, 95);
  expected[1].name = "Bo      ";
  EXPECT_EQ(run.Saved(), FileOf(expected));
}
#endif

}  // namespace
}  // namespace runeward
