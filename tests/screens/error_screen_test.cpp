/*
 * Checks the error screen and the text helpers on a test host whose text screen and clock can be
 * read back. The screen tests print through the game and then compare whole rows, colours and the
 * cursor row; the string and byte helpers are checked from tables without a game. The waiting
 * tests measure the host's own clock before and after the call.
 */
#include "screens/error_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward {
namespace {

using testing::TestGame;

// The text must not be longer than kTextColumns, or the unsigned subtraction wraps to a huge
// count.
std::string Row(const std::string& text) { return text + std::string(kTextColumns - text.size(), ' '); }

TEST(ErrorScreenTest, ThreeRedLinesNameTheMessage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"The map 'forest.dat' is missing.", " ''The map 'forest.dat' is missing.''"},
      {"The Tileset 'dark' is missing.", " ''The Tileset 'dark' is missing.''"},
      {"", " ''''"},
  };
  for (const auto& [message, third] : cases) {
    TestGame t;
    // Leaves pixels and a line of text behind, so the blank rows expected below prove that the old
    // text is cleared.
    t.host.screen.fill(77);
    t.host.PrintTextLine(7, 5, 2, "left from before");

    ShowErrorScreen(t.game, message);

    auto rows = t.host.TextRows();
    ASSERT_TRUE(rows.has_value()) << "the text screen is not shown";
    EXPECT_EQ((*rows)[0], Row(" - AN ERROR OCCURED;"));
    EXPECT_EQ((*rows)[1], Row("--------------------"));
    EXPECT_EQ((*rows)[2], Row(third));
    for (int r = 3; r < kTextRows; ++r) EXPECT_EQ((*rows)[r], Row("")) << "row " << r + 1;
    for (int r = 0; r < 3; ++r) {
      const auto& cells = t.host.textScreen[r];
      // The two fixed lines are 20 characters long; the padding after the text is not checked for
      // colour.
      size_t length = r == 2 ? third.size() : 20;
      for (size_t c = 0; c < length; ++c) EXPECT_EQ(cells[c].colour, 4) << r << "," << c;
    }
    ASSERT_TRUE(t.game.errorMessage.has_value());
    EXPECT_EQ(*t.game.errorMessage, message);
  }
}

TEST(TextUtilsTest, FieldsBetweenSeparatorsIgnoreCase) {
  struct Case {
    std::string text, separator;
    int n;
    std::string field;
  };
  // Fields count from 1, and a number outside the text gives an empty field. An empty separator
  // splits nothing, so field 1 is the whole text.
  const std::vector<Case> cases = {
      {"a,b,c", ",", 1, "a"},     {"a,b,c", ",", 3, "c"},      {"a,b,c", ",", 4, ""},
      {"a,b,c", ",", 0, ""},      {"oneANDtwoandThree", "and", 2, "two"},
      {"oneANDtwoandThree", "AND", 3, "Three"}, {"", ",", 1, ""}, {",x", ",", 1, ""},
      {",x", ",", 2, "x"},        {"abc", "", 1, "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldOf(c.text, c.n, c.separator), c.field)
        << c.text << " / " << c.separator << " / " << c.n;
  }
  // The count is one more than the separators found, and matches do not overlap: "aaa" holds "aa"
  // once, giving 2.
  const std::vector<std::pair<std::pair<std::string, std::string>, int>> counts = {
      {{"a,b,c", ","}, 3}, {{"", ","}, 1},           {{"a,,", ","}, 3},
      {{"xSEPySepz", "sep"}, 3}, {{"aaa", "aa"}, 2}, {{"abc", ""}, 1},
  };
  for (const auto& [args, count] : counts) {
    EXPECT_EQ(FieldCount(args.first, args.second), count) << args.first << " / " << args.second;
  }
}

TEST(TextUtilsTest, BytesMakeASignedWordPlusTheHighByte) {
  // The first two bytes form a signed low-byte-first word and the third adds 65536 times itself:
  // 255, 255, 1 is -1 + 65536 = 65535.
  const std::vector<std::pair<std::array<int, 3>, double>> cases = {
      {{0, 0, 0}, 0},           {{1, 2, 0}, 513},       {{255, 127, 0}, 32767},
      {{0, 128, 0}, -32768},    {{255, 255, 0}, -1},    {{255, 255, 1}, 65535},
      {{16, 39, 3}, 10000 + 3 * 65536.0},
  };
  for (const auto& [bytes, value] : cases) {
    EXPECT_EQ(BytesToNumber(bytes[0], bytes[1], bytes[2]), value)
        << bytes[0] << " " << bytes[1] << " " << bytes[2];
  }
}

TEST(TextUtilsTest, CentredAndRightAlignedLinesGoDownTheScreen) {
  TestGame t;
  t.host.SetTextMode();
  t.game.textCursorRow = 1;
  // The start column is 40 less half the length, rounded down; the column notes count from 1,
  // while find() below counts from 0.
  PrintCentred(t.game, "abcd");        // column 38
  PrintRightAligned(t.game, "xyz");    // column 77
  PrintCentred(t.game, "abc");         // column 39
  // A line of full width starts at the first column and moves the cursor down one row, not two,
  // hence row 5 after four lines.
  PrintRightAligned(t.game, std::string(80, 'r'));
  auto rows = t.host.TextRows();
  ASSERT_TRUE(rows.has_value());
  EXPECT_EQ((*rows)[0].find("abcd"), 37u);
  EXPECT_EQ((*rows)[1].find("xyz"), 76u);
  EXPECT_EQ((*rows)[2].find("abc"), 38u);
  EXPECT_EQ((*rows)[3], std::string(80, 'r'));
  EXPECT_EQ(t.game.textCursorRow, 5);
}

TEST(TextUtilsTest, LinesBelowTheScrollingRegionScrollItUp) {
  TestGame t;
  t.host.SetTextMode();
  t.game.textCursorRow = 1;
  for (int i = 1; i <= 26; ++i) PrintCentred(t.game, "line" + std::to_string(i));
  auto rows = t.host.TextRows();
  ASSERT_TRUE(rows.has_value());
  // Each line break on row 24 scrolls: the last line printed stands on row 23 and the
  // cursor waits on the empty row 24.
  EXPECT_EQ((*rows)[0].find("line4"), 37u);
  EXPECT_EQ((*rows)[22].find("line26"), 36u);
  EXPECT_EQ((*rows)[23], std::string(80, ' '));
  EXPECT_EQ((*rows)[24], std::string(80, ' '));
  EXPECT_EQ(t.game.textCursorRow, 24);
}

TEST(TextUtilsTest, WaitTenthsLastsUntilTheClockHasMovedOnByThem) {
  TestGame t;
  for (double tenths : {0.0, 1.0, 5.0, 12.5}) {
    double start = t.host.SecondsSinceMidnight();
    WaitTenths(t.game, tenths);
    double waited = t.host.SecondsSinceMidnight() - start;
    EXPECT_GE(waited, tenths / 10);
    // The wait may overshoot, but by less than a hundredth of a second.
    EXPECT_LT(waited, tenths / 10 + 0.01);
  }
}

TEST(TextUtilsTest, WaitTenthsEndsAcrossMidnight) {
  TestGame t;
  // From 12:00:00 to a tenth of a second before midnight, in pacing units of 50 us.
  t.host.Delay(static_cast<int64_t>((43200.0 - 0.1) * 20000));
  ASSERT_GT(t.host.SecondsSinceMidnight(), 86399.8);
  WaitTenths(t.game, 3);
  EXPECT_LT(t.host.SecondsSinceMidnight(), 1.0);
  // Three tenths from 0.1 s before midnight end 0.2 s after it, where the clock has restarted from
  // zero; 1e-9 absorbs rounding.
  EXPECT_GE(t.host.SecondsSinceMidnight(), 0.2 - 1e-9);
}

}  // namespace
}  // namespace runeward
