// The text-item reader and the line writers, through a file on disk.

#include <cstdint>
#include <string>
#include <vector>

#include "files_fixture.h"

namespace runeward::testing {
namespace {

using namespace std::string_literals;

// One step of reading a file: a text item (optionally of a fixed width), a number item,
// or a look at AtEnd.
struct Step {
  // The kind decides which of the other fields count. The helpers below fill the fields by
  // position, so a change in their order must be made there too.
  enum Kind { kText, kFixed, kInteger, kAtEnd } kind;
  std::string text;
  size_t width = 0;
  int16_t number = 0;
  bool atEnd = false;
};
Step Text(std::string text) { return {Step::kText, std::move(text)}; }
Step Fixed(size_t width, std::string text) { return {Step::kFixed, std::move(text), width}; }
Step Integer(int16_t number) { return {Step::kInteger, "", 0, number}; }
Step AtEnd(bool atEnd) { return {Step::kAtEnd, "", 0, 0, atEnd}; }

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Step> steps;
};

// Each row is a whole file and the steps that read it from its start. The s suffix keeps the bytes
// after a NUL, where a plain literal would end. Characters cut by a fixed width are gone: after
// "abcdefgh" the next item is "ab", not "ij". A blank after a number leaves the rest for the next
// item, so "12 abc" gives 12 and "abc", but in "12abc" the letters are dropped with the number. A
// half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -32768.5 gives -32768, still in
// range.
const ReadCase kReadCases[] = {
    {"blanks around a comma go", "  word , second\r\n", {Text("word"), Text("second"), AtEnd(true)}},
    {"leading blanks, tabs and LFs are skipped", "\t \n\t abc\r\n", {Text("abc")}},
    {"an unquoted item ends at a comma", "a,b,c\r\n", {Text("a"), Text("b"), Text("c"), AtEnd(true)}},
    {"a comma at the end of a line leaves an empty item", "a,\r\nb\r\n", {Text("a"), Text(""), Text("b")}},
    {"LF and NUL inside an item are dropped", "ab\ncd\0e\r\nf\r\n"s, {Text("abcde"), Text("f")}},
    {"trailing blanks go, trailing tabs stay", "ab  \r\nab\t \r\nab \t\r\n",
     {Text("ab"), Text("ab\t"), Text("ab \t")}},
    {"blanks inside an unquoted item stay", "a  b\r\n", {Text("a  b")}},
    {"a quote inside an unquoted item is a character", "ab\"c\r\n", {Text("ab\"c")}},
    {"a quoted item keeps its blank", "\"a b\"\r\n", {Text("a b"), AtEnd(true)}},
    {"a quoted item keeps commas and line ends", "\"x, y\r\nz\",next\r\n", {Text("x, y\r\nz"), Text("next")}},
    {"a quoted item keeps its blanks; blanks after it go with CR LF", "  \"  pad  \"  \r\nnext\r\n",
     {Text("  pad  "), Text("next"), AtEnd(true)}},
    {"the rest after a closing quote is the next item", "\"ab\"cd,ef\r\n", {Text("ab"), Text("cd"), Text("ef")}},
    {"a tab after a closing quote is left for the next item", "\"a\"\tb\r\n", {Text("a"), Text("b")}},
    {"a quote that never closes runs to the end", "\"abc, d", {Text("abc, d"), AtEnd(true)}},
    {"a CR alone ends an item", "ab\rcd\r\n", {Text("ab"), Text("cd")}},
    {"CR LF is consumed; an empty line is an empty item", "ab\r\n\r\ncd\r\n",
     {Text("ab"), AtEnd(false), Text(""), Text("cd"), AtEnd(true)}},
    {"a line of only blanks is an empty item", "   \r\nx\r\n", {Text(""), Text("x")}},
    {"a map row loses its leading blanks", "  #a#\r\n", {Fixed(1, "#"), AtEnd(true)}},
    {"fixed widths cut and pad", "abcdefghij\r\nab\r\n\r\nxyz\r\n",
     {Fixed(8, "abcdefgh"), Fixed(24, "ab" + std::string(22, ' ')), Fixed(8, "        "), Fixed(1, "x")}},
    {"a last line without CR LF is an item", "one\r\ntwo", {Text("one"), AtEnd(false), Text("two"), AtEnd(true)}},
    {"only line ends left still give an empty item", "ab\r\n\n", {Text("ab"), AtEnd(false), Text(""), AtEnd(true)}},

    {"a number as the game writes it", " 120 \r\n", {Integer(120), AtEnd(true)}},
    {"negative numbers", "-5\r\n-7 \r\n", {Integer(-5), Integer(-7), AtEnd(true)}},
    {"numbers end at a comma, a blank and CR", "1,2 3\r\n4", {Integer(1), Integer(2), Integer(3), Integer(4)}},
    {"numbers end at an LF", "7\n8\n", {Integer(7), Integer(8), AtEnd(true)}},
    {"a number then text on its line", "12 abc\r\n", {Integer(12), Text("abc")}},
    {"the high-score table's lines", "ALICE   \r\n 120 \r\nBOB\r\n-7 \r\n",
     {Fixed(8, "ALICE   "), Integer(120), Fixed(8, "BOB     "), Integer(-7), AtEnd(true)}},
    {"halves round to the even integer", "2.5\r\n3.5\r\n-2.5\r\n0.4999\r\n0.5001\r\n",
     {Integer(2), Integer(4), Integer(-2), Integer(0), Integer(1)}},
    {"decimals, exponents and leading zeros", "1.5e1\r\n.5E1\r\n2D2\r\n007\r\n+9\r\n1e-999\r\n",
     {Integer(15), Integer(5), Integer(200), Integer(7), Integer(9), Integer(0)}},
    {"the ends of the range", "32767\r\n-32768\r\n32767.4\r\n-32768.5\r\n",
     {Integer(32767), Integer(-32768), Integer(32767), Integer(-32768)}},
    {"a number stops where the text does not fit", "12abc\r\n-3.5x\r\nnext\r\n",
     {Integer(12), Integer(-4), Text("next")}},
};

class TextItems : public FilesTest {};

// A step starts where the one before it stopped, so one wrong read can make later steps of its row
// fail too; the two traces name the row and the step, counted from 1. The rows share channel 1,
// which must be closed before the next row can open it.
TEST_F(TextItems, ReadByTheRules) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    Write("items.txt", c.bytes);
    files.Open(1, "items.txt", OpenMode::kReadText);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      SCOPED_TRACE("step " + std::to_string(i + 1));
      switch (step.kind) {
        case Step::kText:
          EXPECT_EQ(files.ReadTextItem(1), step.text);
          break;
        case Step::kFixed:
          EXPECT_EQ(files.ReadTextItem(1, step.width), step.text);
          break;
        case Step::kInteger:
          EXPECT_EQ(files.ReadIntegerItem(1), step.number);
          break;
        case Step::kAtEnd:
          EXPECT_EQ(files.AtEnd(1), step.atEnd);
          break;
      }
    }
    files.Close(1);
  }
}

// Rounding comes before the range check. 32767.5 rounds to 32768 and -32768.6 to -32769, both out
// of range, while the table above accepts 32767.4 and -32768.5. An enormous exponent must end as
// the same error, although 1e-999 reads as 0.
TEST_F(TextItems, OutOfRangeNumbersAreOverflow) {
  for (const char* number : {"32768", "-32769", "32767.5", "-32768.6", "1e10", "99999999999999999999",
                             "1e999999999999", "-100000"}) {
    SCOPED_TRACE(number);
    Write("custom/big.txt", std::string(number) + "\r\n");
    files.Open(2, "custom\\big.txt", OpenMode::kReadText);
    ExpectFileError([&] { files.ReadIntegerItem(2); }, "Overflow", "custom\\big.txt");
    files.Close(2);
  }
}

// The empty text still has its CR LF, so it is an empty item and not the end of the file. In "  ,
// 5" the item before the comma is empty, and the reader must not go on to the 5. An exponent
// without digits before it, as in "e5", is no number either.
TEST_F(TextItems, AnItemWithoutANumberIsATypeMismatch) {
  // A broken number in a campaign's file must not pass for 0.
  for (const char* text : {"abc", "", "-", ".", "  , 5", "e5"}) {
    SCOPED_TRACE(text);
    Write("camp/local.dat", std::string(text) + "\r\n");
    files.Open(2, "camp\\local.dat", OpenMode::kReadText);
    ExpectFileError([&] { files.ReadIntegerItem(2); }, "Type mismatch", "camp\\local.dat");
    files.Close(2);
  }
}

// There is no CR LF after "last", so the first read takes every byte and all three kinds of read
// then fail alike. Any byte left, even a lone LF, would give an empty item instead, as the table
// above shows.
TEST_F(TextItems, ReadingWithNoByteLeftIsInputPastEnd) {
  Write("list.dat", "last");
  files.Open(1, "list.dat", OpenMode::kReadText);
  EXPECT_EQ(files.ReadTextItem(1), "last");
  ExpectFileError([&] { files.ReadTextItem(1); }, "Input past end of file", "list.dat");
  ExpectFileError([&] { files.ReadTextItem(1, 8); }, "Input past end of file", "list.dat");
  ExpectFileError([&] { files.ReadIntegerItem(1); }, "Input past end of file", "list.dat");
  files.Close(1);

  Write("empty.dat", "");
  files.Open(1, "empty.dat", OpenMode::kReadText);
  EXPECT_TRUE(files.AtEnd(1));
  ExpectFileError([&] { files.ReadTextItem(1); }, "Input past end of file", "empty.dat");
}

// Reading needs an existing file, unlike kWriteText, which starts a new one. The failed open must
// not leave the channel taken.
TEST_F(TextItems, ReadingAMissingFileIsFileNotFound) {
  ExpectFileError([&] { files.Open(1, "high.txt", OpenMode::kReadText); }, "File not found", "high.txt");
  EXPECT_FALSE(files.IsOpen(1));
}

// Offsets count bytes from 0 and include what was skipped before the item. In "  a , b" the a is
// at 2 and the b at 6; CR, LF, LF, a tab and a blank fill 7 to 11, so c begins at 12. Before the
// first read the offset is 0.
TEST_F(TextItems, ItemOffsetIsWhereTheLastItemBegan) {
  struct OffsetCase {
    const char* name;
    std::string bytes;
    std::vector<int64_t> offsets;  // after each text item read
  };
  const OffsetCase cases[] = {
      {"blanks, tabs and LFs before an item are not part of it", "  a , b\r\n\n\t c\r\n", {2, 6, 12}},
      {"a quoted item begins at its quote", "x,  \"y, z\" ,w", {0, 4, 12}},
      {"an empty line is an empty item where the line begins", "a\r\n\r\nb", {0, 3, 5}},
      {"an item of only blanks at the end begins at the end", "ab\r\n  ", {0, 6}},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    Write("items.txt", c.bytes);
    files.Open(1, "items.txt", OpenMode::kReadText);
    EXPECT_EQ(files.ItemOffset(1), 0);
    for (int64_t offset : c.offsets) {
      files.ReadTextItem(1);
      EXPECT_EQ(files.ItemOffset(1), offset);
    }
    files.Close(1);
  }
}

// A number that fails is still used up: after "yes" at offset 8 the next item is "rainy", and
// after 99999 at offset 21 nothing is left. The offset is set even when the read throws, so the
// caller can point at the bad item. It belongs to text reading, so a binary channel refuses the
// question.
TEST_F(TextItems, ItemOffsetPointsAtABrokenNumber) {
  Write("local.dat", "cloudy, yes\r\nrainy,  99999\r\n");
  files.Open(1, "local.dat", OpenMode::kReadText);
  files.ReadTextItem(1);
  ExpectFileError([&] { files.ReadIntegerItem(1); }, "Type mismatch", "local.dat");
  EXPECT_EQ(files.ItemOffset(1), 8);
  EXPECT_EQ(files.ReadTextItem(1), "rainy");
  ExpectFileError([&] { files.ReadIntegerItem(1); }, "Overflow", "local.dat");
  EXPECT_EQ(files.ItemOffset(1), 21);
  // Reading past the end gets no item, so the offset stays.
  ExpectFileError([&] { files.ReadTextItem(1); }, "Input past end of file", "local.dat");
  EXPECT_EQ(files.ItemOffset(1), 21);
  files.Close(1);

  files.OpenBinaryForReading(2, "local.dat");
  ExpectFileError([&] { files.ItemOffset(2); }, "Bad file name or number", "local.dat");
}

// A number is followed by a blank, and one that is not negative also has a blank where the minus
// sign would be: 120 becomes " 120 " and -7 becomes "-7 ". An empty text writes just CR LF.
TEST_F(TextItems, LinesAreWrittenWithCrLf) {
  files.Open(3, "high.txt", OpenMode::kWriteText);
  files.WriteTextLine(3, "ALICE   ");
  files.WriteIntegerLine(3, 120);
  files.WriteIntegerLine(3, -7);
  files.WriteIntegerLine(3, 0);
  files.WriteIntegerLine(3, -32768);
  files.WriteIntegerLine(3, 32767);
  files.WriteTextLine(3, "");
  files.Close(3);
  EXPECT_EQ(Read("high.txt"), "ALICE   \r\n 120 \r\n-7 \r\n 0 \r\n-32768 \r\n 32767 \r\n\r\n");
}

// Reading drops the trailing blanks of a name, and the width of 8 puts them back, so padded names
// survive. Quotes do not: "Quote" with its quotes is 7 characters, and comes back as the 5 letters
// and 3 blanks.
TEST_F(TextItems, WrittenNamesAndScoresReadBack) {
  struct Entry {
    std::string written;
    int16_t score;
    std::string readBack;
  };
  const std::vector<Entry> table = {{"ALICE   ", 120, "ALICE   "},
                                    {"        ", 0, "        "},
                                    {"Bob  Jr ", -32768, "Bob  Jr "},
                                    {"\"Quote\"", 32767, "Quote   "}};
  files.Open(1, "high.txt", OpenMode::kWriteText);
  for (const Entry& entry : table) {
    files.WriteTextLine(1, entry.written);
    files.WriteIntegerLine(1, entry.score);
  }
  // Needed before reading: Close puts the new file in place and frees channel 1 for the next open.
  files.Close(1);

  files.Open(1, "high.txt", OpenMode::kReadText);
  for (const Entry& entry : table) {
    EXPECT_EQ(files.ReadTextItem(1, 8), entry.readBack);
    EXPECT_EQ(files.ReadIntegerItem(1), entry.score);
  }
  // The last number takes its blank and CR LF with it, so no stray item is left after the table.
  EXPECT_TRUE(files.AtEnd(1));
}

}  // namespace
}  // namespace runeward::testing
