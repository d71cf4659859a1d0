/*
 * Checks the screen wipes, pixelation, buffer filling, shape drawing, justified text and the small
 * file helpers by their results on a headless host. For the wipes, RetraceHost counts the retrace
 * polls and copies the screen at a chosen poll, so a test can see the half-finished picture as
 * well as the end. The drawing tests compare exact pixels on the screen and in the buffer, whose
 * pixels begin after four header bytes. The text tests read back the rows of the text screen
 * together with textCursorRow, which carries the position from one call to the next.
 */
#include "graphics/transitions.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/image.h"
#include "hosts/headless/headless_host.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BufferPixel;
using testing::TestGame;

// Reports the retrace on every `every`-th poll and keeps a copy of the screen as it is
// at poll number `snapshotAt`.
class RetraceHost : public HeadlessHost {
 public:
  // The copy is taken before the answer is given, so it shows what was drawn before this poll.
  bool InVerticalRetrace() override {
    ++calls;
    if (calls == snapshotAt) snapshot = screen;
    return calls % every == 0;
  }
  int every = 1;
  int calls = 0;
  // Calls count from 1, so -1 takes no snapshot.
  int snapshotAt = -1;
  std::array<uint8_t, kScreenPixels> snapshot{};
};

struct RetraceGame {
  // As members are built in this order, dir and host must stand before game, which uses both.
  std::filesystem::path dir = testing::MakeTempDataDir();
  RetraceHost host;
  Game game{host, dir};
  ~RetraceGame() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

uint8_t* BufferBytes(Game& g) { return BytesOf(Words(g.screenBuffer)); }

// Screen all colour 1; buffer column x holds 2 + x mod 100.
void PrepareWipe(Game& g) {
  g.host.screen.fill(1);
  for (int y = 0; y < 200; ++y) {
    // Values run from 2 to 101 and never equal the screen's 1, so each column shows whether it has
    // been uncovered.
    for (int x = 0; x < 320; ++x) BufferBytes(g)[4 + 320 * y + x] = static_cast<uint8_t>(2 + x % 100);
  }
}

struct WipeCase {
  int mode;
  bool waits;
  // Null for the modes that do not wait; the test skips those before calling it.
  bool (*shownHalfWay)(int column);  // columns showing the buffer after 80 of 160 pairs
};

class Wipe : public ::testing::TestWithParam<WipeCase> {};

TEST_P(Wipe, UncoversTheBufferColumnPairByColumnPair) {
  const WipeCase& c = GetParam();
  for (int every : {1, 3}) {
    RetraceGame t;
    Game& g = t.game;
    PrepareWipe(g);
    t.host.every = every;
    // Each wait takes `every` polls, so this is the last poll of the 80th wait. The 80th pair is
    // already on the screen then, because a pair is drawn before its wait.
    t.host.snapshotAt = 80 * every;

    WipeFromBuffer(g, c.mode, g.screenBuffer);
    for (int y : {0, 199}) {
      for (int x = 0; x < 320; ++x) ASSERT_EQ(t.host.screen[320 * y + x], 2 + x % 100) << x;
    }
    // 160 pairs make 320 columns, with one wait and one shown frame for each pair. The modes
    // without waits show a single frame at the end.
    EXPECT_EQ(t.host.calls, c.waits ? 160 * every : 0);
    EXPECT_EQ(t.host.framesShown, c.waits ? 160 : 1);
    if (!c.waits) continue;
    for (int x = 0; x < 320; ++x) {
      const int expected = c.shownHalfWay(x) ? 2 + x % 100 : 1;
      ASSERT_EQ(t.host.snapshot[320 * 100 + x], expected) << "mode " << c.mode << " column " << x;
    }
  }
}

// 80 pairs are 160 columns: 0 to 79 and 240 to 319 when the wipe closes in from the edges, 80 to
// 239 when it opens from the middle.
bool Edges(int x) { return x < 80 || x >= 240; }
bool Middle(int x) { return x >= 80 && x < 240; }

INSTANTIATE_TEST_SUITE_P(Modes, Wipe,
                         ::testing::Values(WipeCase{1, true, Edges}, WipeCase{2, false, nullptr},
                                           WipeCase{3, true, Middle}, WipeCase{4, false, nullptr}));

TEST(Wipe, OtherModesDoNothing) {
  for (int mode : {0, 5, -1}) {
    RetraceGame t;
    PrepareWipe(t.game);
    WipeFromBuffer(t.game, mode, t.game.screenBuffer);
    // WipeToColour handles modes 1 and 2 only, so 3 takes the place of 5 as its first mode beyond
    // the range.
    WipeToColour(t.game, mode == 5 ? 3 : mode, 9);
    for (uint8_t c : t.host.screen) ASSERT_EQ(c, 1);
    EXPECT_EQ(t.host.calls, 0);
    EXPECT_EQ(t.host.framesShown, 0);
  }
}

TEST(WipeToColour, CoversFromBothEdges) {
  for (int mode : {1, 2}) {
    RetraceGame t;
    t.host.screen.fill(1);
    t.host.snapshotAt = 80;
    // Only the low byte of the colour is used: 0x107 draws 7.
    WipeToColour(t.game, mode, 0x107);
    for (uint8_t c : t.host.screen) ASSERT_EQ(c, 7);
    EXPECT_EQ(t.host.calls, mode == 1 ? 160 : 0);
    if (mode != 1) continue;
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(t.host.snapshot[320 * 50 + x], Edges(x) ? 7 : 1) << x;
    }
  }
}

TEST(Pixelate, EverySquareTakesItsTopLeftColour) {
  TestGame t;
  Game& g = t.game;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      g.host.screen[320 * y + x] = static_cast<uint8_t>(x * 7 + y * 3 + 1);
      BufferBytes(g)[4 + 320 * y + x] = static_cast<uint8_t>(x + y * 5 + 2);
    }
  }
  // Marks the header so that a change to it by Pixelate would show.
  g.screenBuffer[0] = 11;
  g.screenBuffer[1] = 12;
  const auto screen = g.host.screen;
  const auto buffer = g.screenBuffer;

  // Squares of one pixel are their own top left corner, so nothing may change.
  Pixelate(g, 0, g.placeholder, 1);
  Pixelate(g, 1, g.screenBuffer, 1);
  EXPECT_EQ(g.host.screen, screen);
  EXPECT_EQ(g.screenBuffer, buffer);

  Pixelate(g, 1, g.screenBuffer, 3);
  // With size 3, pixel (4, 5) lies in the square starting at (3, 3), whose value is 3 + 15 + 2 =
  // 20.
  EXPECT_EQ(BufferPixel(g, 4, 5), 3 + 3 * 5 + 2);  // pixel (3, 3)
  EXPECT_EQ(BufferPixel(g, 2, 2), 2);
  // The last square is cut to 2 x 1 pixels plus its second row by the screen edge, and its corner
  // value 1310 is stored as 30.
  EXPECT_EQ(BufferPixel(g, 319, 199), (318 + 198 * 5 + 2) & 0xFF);  // pixel (318, 198)
  EXPECT_EQ(g.screenBuffer[0], 11);

  // One square covers the whole screen, and pixel (0, 0) holds 1.
  Pixelate(g, 0, g.placeholder, 320);
  for (uint8_t c : g.host.screen) ASSERT_EQ(c, 1);
}

TEST(FillScreenBuffer, FillsEveryByteHeaderIncluded) {
  TestGame t;
  FillScreenBuffer(t.game.screenBuffer, 0x1AB);
  const uint8_t* bytes = BufferBytes(t.game);
  for (int i = 0; i < kScreenBufferBytes; ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
}

using Points = std::set<std::pair<int, int>>;

struct ShapeCase {
  const char* name;
  int x1, y1, x2, y2, mode;
  // A set, so neither the drawing order nor a pixel plotted twice matters.
  Points plotted;
};

// Line from (0, 0) to (49, 1). The row is k / 49 cut to a whole number, so it is 0 up to k = 48
// and 1 only at the end; a sum of steps ending just below 1 would miss the end point.
Points ShallowLine() {
  Points p;
  for (int k = 1; k < 49; ++k) p.insert({k, 0});
  p.insert({49, 1});
  return p;
}

class Shape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shape, PlotsExactlyThesePixels) {
  const ShapeCase& c = GetParam();
  for (int toBuffer : {0, 1}) {
    TestGame t;
    Game& g = t.game;
    DrawShape(g, toBuffer, toBuffer ? Words(g.screenBuffer) : Words(g.placeholder), c.x1, c.y1,
              c.x2, c.y2, 0x10E, c.mode);
    Points plotted;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int colour = toBuffer ? BufferPixel(g, x, y) : t.host.screen[320 * y + x];
        // Screen and buffer start as 0, so any other value was drawn. The colour 0x10E must arrive
        // as its low byte.
        if (colour != 0) {
          EXPECT_EQ(colour, 0x0E);
          plotted.insert({x, y});
        }
      }
    }
    EXPECT_EQ(plotted, c.plotted) << (toBuffer ? "buffer" : "screen");
    EXPECT_EQ(g.screenBuffer[0], 0);
    // Drawing to the screen shows one frame even if the mode draws nothing; drawing to the buffer
    // shows none.
    EXPECT_EQ(t.host.framesShown, toBuffer ? 0 : 1);
  }
}

// A line leaves out its start point unless it is a single point, and cuts fractions: from (0, 0)
// to (4, 2), x = 3 gives 1.5 and row 1. Clipping drops pixels without moving the edges, so the
// clipped outline lacks (319, 199), an inner pixel, while the filled box has it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shape,
    ::testing::Values(
        ShapeCase{"Line", 0, 0, 4, 2, 0, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        ShapeCase{"LineBackwards", 4, 2, 0, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        ShapeCase{"LineOfOnePoint", 5, 5, 5, 5, 0, {{5, 5}}},
        ShapeCase{"ShallowLineEndsOnItsEndPoint", 0, 0, 49, 1, 0, ShallowLine()},
        ShapeCase{"LineLeavingTheScreen", 317, 5, 322, 5, 0, {{318, 5}, {319, 5}}},
        ShapeCase{"Outline", 1, 1, 3, 3, 1,
                  {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        ShapeCase{"OutlineClipped", 318, 198, 321, 201, 1, {{318, 198}, {319, 198}, {318, 199}}},
        ShapeCase{"FilledClipped", 318, 198, 321, 201, 2,
                  {{318, 198}, {319, 198}, {318, 199}, {319, 199}}},
        ShapeCase{"OtherModeDrawsNothing", 0, 0, 5, 5, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows count from 1, as textCursorRow does.
std::string Row(const TestGame& t, int row) { return (*t.host.TextRows())[row - 1]; }

TEST(PrintJustified, WidensTheLineToEightyColumns) {
  TestGame t;
  t.host.SetTextMode();
  t.game.textCursorRow = 3;
  PrintJustified(t.game, "aaa bbb ccc");
  // The text has 11 characters, leaving 69 blanks: 23 for each of the two gaps, which become 24
  // wide, and 23 after the last word.
  EXPECT_EQ(Row(t, 3), "aaa" + std::string(24, ' ') + "bbb" + std::string(24, ' ') + "ccc" +
                           std::string(23, ' '));
  EXPECT_EQ(t.game.textCursorRow, 4);
}

TEST(PrintJustified, BreaksBetweenWordsAndKeepsEveryLineToEighty) {
  TestGame t;
  t.host.SetTextMode();
  std::string text;
  for (int i = 0; i < 20; ++i) text += std::string(i == 0 ? "" : " ") + std::string(10, 'a' + i);
  PrintJustified(t.game, text);
  // Seven words of ten fit a line (77 characters with their blanks), an eighth does not;
  // every line holds as many as fit.
  ASSERT_EQ(t.game.textCursorRow, 4);
  for (int row = 1; row <= 3; ++row) {
    std::vector<std::string> words;
    // Splitting at blanks ignores how wide the gaps are; only the words on each row are compared.
    std::istringstream in(Row(t, row));
    for (std::string w; in >> w;) words.push_back(w);
    // Rows start with words 0, 7 and 14, and the last row holds the remaining 6.
    const int first = 7 * (row - 1);
    const int count = row < 3 ? 7 : 6;
    ASSERT_EQ(words.size(), static_cast<size_t>(count)) << "row " << row << ": " << Row(t, row);
    for (int w = 0; w < count; ++w) EXPECT_EQ(words[w], std::string(10, static_cast<char>('a' + first + w)));
  }
  EXPECT_EQ(Row(t, 1).substr(0, 11), std::string(10, 'a') + " ");
}

TEST(PrintJustified, OpenCasesEnd) {
  TestGame t;
  t.host.SetTextMode();
  // Empty text still uses up a row.
  PrintJustified(t.game, "");
  EXPECT_EQ(t.game.textCursorRow, 2);
  EXPECT_EQ(Row(t, 1), std::string(80, ' '));

  PrintJustified(t.game, " lead");
  EXPECT_EQ(Row(t, 2).substr(0, 5), " lead");
  EXPECT_EQ(t.game.textCursorRow, 3);

  const std::string longWord(85, 'w');
  // The long word does not share a row with its neighbours: "ab" stands alone, 80 letters fill the
  // next row, the other 5 get their own, and "cd" follows. That is four rows, from 3 to 6.
  PrintJustified(t.game, "ab " + longWord + " cd");
  EXPECT_EQ(Row(t, 3).substr(0, 2), "ab");
  EXPECT_EQ(Row(t, 4), std::string(80, 'w'));
  EXPECT_EQ(Row(t, 5), std::string(5, 'w') + std::string(75, ' '));
  EXPECT_EQ(Row(t, 6).substr(0, 3), "cd ");
  EXPECT_EQ(t.game.textCursorRow, 7);
}

TEST(PrintJustified, ScrollsBelowRowTwentyFour) {
  TestGame t;
  t.host.SetTextMode();
  t.game.textCursorRow = 24;
  PrintJustified(t.game, "first");
  PrintJustified(t.game, "second");
  // Each line printed on the last row moves the rows up.
  EXPECT_EQ(Row(t, 22).substr(0, 6), "first ");
  EXPECT_EQ(Row(t, 23).substr(0, 7), "second ");
  // After each line the last row is blank again and the cursor stays at 24, so "first" has moved
  // up twice and "second" once.
  EXPECT_EQ(Row(t, 24), std::string(80, ' '));
  EXPECT_EQ(t.game.textCursorRow, 24);
}

TEST(ReadTextLine, LinesEndAtCrLf) {
  TestGame t;
  t.Write("lines.txt", "ab\r\ncd");
  EXPECT_EQ(ReadTextLine(t.game, "lines.txt", 1), "ab");
  EXPECT_EQ(ReadTextLine(t.game, "lines.txt", 2), "cd");
  EXPECT_EQ(ReadTextLine(t.game, "lines.txt", 3), "end of file");
  EXPECT_EQ(ReadTextLine(t.game, "lines.txt", 0), "");
  t.Write("more.txt", "one\r\n\r\nthree\r\n");
  EXPECT_EQ(ReadTextLine(t.game, "MORE.TXT", 2), "");
  EXPECT_EQ(ReadTextLine(t.game, "more.txt", 3), "three");
  EXPECT_EQ(ReadTextLine(t.game, "more.txt", 4), "end of file");
}

TEST(ReadTextLine, MissingFileIsAtItsEndAndNotCreated) {
  TestGame t;
  EXPECT_EQ(ReadTextLine(t.game, "none.txt", 1), "end of file");
  EXPECT_FALSE(t.Exists("none.txt"));
}

TEST(WriteBinaryFile, WritesFromTheFirstByteAndKeepsALongerFilesEnd) {
  TestGame t;
  const std::vector<uint8_t> bytes = {'x', 'y'};
  WriteBinaryFile(t.game, "new.bin", bytes);
  EXPECT_EQ(t.Read("new.bin"), "xy");
  t.Write("old.bin", "abcdef");
  // The existing file is not cut to the new length: two bytes replace "ab" and "cdef" remains.
  WriteBinaryFile(t.game, "old.bin", bytes);
  EXPECT_EQ(t.Read("old.bin"), "xycdef");
}

}  // namespace
}  // namespace runeward
