/*
 * Checks the grid a map lives in and how LoadMap fills it from a .dat file. Cells are reached
 * through GetCell and SetCell, which cover a border around the 30 by 15 map area; CellCode reads
 * the same cell in small letters. LoadMap finds the file from campaign folder and map name, turns
 * its items into rows and leaves the border alone. A missing or empty file ends the program with
 * an error screen, while one with too few rows throws a FileError.
 */
#include "flow/load_map.h"
#include "state/map_grid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "state/game.h"
#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using ::testing::StartsWith;
using testing::TestGame;

// Passes on the reason when the action ends the program, and nothing when it returns. Exceptions
// of other types go through to the test.
std::optional<ExitReason> ExitOf(Game& g, void (*action)(Game&)) {
  try {
    action(g);
  } catch (const ProgramExit& exit) {
    return exit.reason;
  }
  return std::nullopt;
}

// Row y of the map area as 30 characters.
std::string Row(const Game& g, int y) {
  std::string row;
  for (int x = 0; x < kMapWidth; ++x) row += GetCell(g, x, y);
  return row;
}

// The row must not be wider than the map, or the unsigned difference wraps round.
std::string Padded(const std::string& row) { return row + std::string(kMapWidth - row.size(), ' '); }

// t and g are declared below the constructor, yet they are initialised before its body runs, so g
// can be used there.
struct MapGridTest : ::testing::Test {
  MapGridTest() {
    g.campaignDir = "camp";
    g.mapFileName = "forest";
  }
  // Fills the map area with something LoadMap must replace everywhere.
  void Scribble() {
    for (int y = 0; y < kMapHeight; ++y) {
      for (int x = 0; x < kMapWidth; ++x) SetCell(g, x, y, '#');
    }
  }
  TestGame t;
  Game& g = t.game;
};

// The grid runs from -2 to 31 across and from -2 to 16 down; 32 and -3 are the first places
// outside.
TEST_F(MapGridTest, BorderReadsZeroAndCellsOutsideTheGridIgnoreWrites) {
  EXPECT_EQ(GetCell(g, -2, -2), '\0');
  EXPECT_EQ(GetCell(g, 31, 16), '\0');
  SetCell(g, 31, 16, 'w');
  SetCell(g, -2, -2, 'k');
  EXPECT_EQ(GetCell(g, 31, 16), 'w');
  EXPECT_EQ(GetCell(g, -2, -2), 'k');
  // The range has to be checked for x and y separately. In rows 34 cells wide, laid end to end,
  // (32, 0) would fall on (-2, 1), which is why that cell is looked at below.
  SetCell(g, 32, 0, 'w');
  SetCell(g, 0, -3, 'w');
  EXPECT_EQ(GetCell(g, 32, 0), '\0');
  EXPECT_EQ(GetCell(g, 0, -3), '\0');
  // Neighbouring cells of the ones written outside are untouched.
  EXPECT_EQ(GetCell(g, -2, 1), '\0');
  EXPECT_EQ(GetCell(g, 0, -2), '\0');
}

// The letter is made small when it is read; the grid keeps the 'W' as it was stored.
TEST_F(MapGridTest, CellCodeIsLowerCaseAndKeepsOtherCharacters) {
  SetCell(g, 3, 4, 'W');
  SetCell(g, 4, 4, '$');
  SetCell(g, 5, 4, 'p');
  EXPECT_EQ(CellCode(g, 3, 4), 'w');
  EXPECT_EQ(GetCell(g, 3, 4), 'W');
  EXPECT_EQ(CellCode(g, 4, 4), '$');
  EXPECT_EQ(CellCode(g, 5, 4), 'p');
}

TEST_F(MapGridTest, CampaignPathDropsTheBlanksThatPadANameButKeepsInnerOnes) {
  EXPECT_EQ(CampaignPath(g, "cave1   ", ".dat"), "camp\\cave1.dat");
  EXPECT_EQ(CampaignPath(g, "a b", ".bsp"), "camp\\a b.bsp");
}

// The expected rows end with the filler's "q", so the list also fixes how many rows the case's own
// lines make.
struct RowCase {
  const char* name;
  std::string lines;                  // the start of the file; filler rows follow
  std::vector<std::string> expected;  // the first rows of the map, before padding
};

// Every file gets 15 filler rows "q" after its own lines, so a case that makes too few
// or too many rows shows in which row the filler starts.
const RowCase kRowCases[] = {
    {"short row padded with floor", "wk\r\n", {"wk", "q"}},
    {"long row cut at 30", std::string(29, 'w') + "rv$\r\n", {std::string(29, 'w') + "r", "q"}},
    {"leading blanks dropped", "   wkd\r\n", {"wkd", "q"}},
    {"comma ends the row", "ab,cd\r\n", {"ab", "cd", "q"}},
    {"quoted row keeps blanks and commas", "\"a, b \"\r\n", {"a, b", "q"}},
    {"quoted row with leading blank", "\" wk\"\r\n", {" wk", "q"}},
    {"empty line is a floor row", "w\r\n\r\nk\r\n", {"w", "", "k", "q"}},
    {"upper case kept as written", "WPc*\r\n", {"WPc*", "q"}},
};

class MapRows : public MapGridTest, public ::testing::WithParamInterface<RowCase> {};

// With "ab,cd" the comma makes two rows, so the filler starts in row 2. In the long case 29 w's
// and the r fill the 30 columns and "v$" is dropped without making a row of its own. Since 15
// filler rows always follow, the file has more rows than the map needs, and the surplus must be
// ignored.
TEST_P(MapRows, LoadsRows) {
  const RowCase& c = GetParam();
  std::string file = c.lines;
  for (int i = 0; i < kMapHeight; ++i) file += "q\r\n";
  t.Write("camp/forest.dat", file);
  Scribble();
  // A mark on the border, just left of row 3, that loading has to leave in place.
  SetCell(g, -1, 3, 'y');

  LoadMap(g);

  for (size_t y = 0; y < c.expected.size(); ++y) {
    EXPECT_EQ(Row(g, static_cast<int>(y)), Padded(c.expected[y])) << "row " << y;
  }
  for (int y = static_cast<int>(c.expected.size()); y < kMapHeight; ++y) {
    EXPECT_EQ(Row(g, y), Padded("q")) << "row " << y;
  }
  // The border is never read from a file.
  EXPECT_EQ(GetCell(g, -1, 3), 'y');
  EXPECT_EQ(GetCell(g, 30, 0), '\0');
  EXPECT_EQ(GetCell(g, 0, 15), '\0');
  EXPECT_FALSE(g.files.IsOpen(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, MapRows, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // blanks in the case names are replaced.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast matters where char is signed: isalnum is undefined for
                             // negative values other than EOF.
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(MapGridTest, PaddedMapNameFindsTheFile) {
  g.mapFileName = "cave1   ";
  std::string file;
  // Rows carry their number modulo 10, so row 14 reads "w4"; a shifted row would show.
  for (int i = 0; i < kMapHeight; ++i) file.append("w").append(std::to_string(i % 10)).append("\r\n");
  t.Write("camp/cave1.dat", file);
  LoadMap(g);
  EXPECT_EQ(Row(g, 0), Padded("w0"));
  EXPECT_EQ(Row(g, 14), Padded("w4"));
}

// Fourteen rows are one short. The file must be closed on this way out too, or number 1 would stay
// taken.
TEST_F(MapGridTest, FileOfFewerThanFifteenRowsIsInputPastEnd) {
  std::string file;
  for (int i = 0; i < 14; ++i) file += "w\r\n";
  t.Write("camp/forest.dat", file);
  try {
    LoadMap(g);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), "Input past end of file");
  }
  EXPECT_FALSE(g.files.IsOpen(1));
}

TEST_F(MapGridTest, MissingMapShowsTheErrorScreenAndStops) {
  EXPECT_EQ(ExitOf(g, LoadMap), ExitReason::kFatalStop);
  ASSERT_TRUE(g.errorMessage.has_value());
  EXPECT_EQ(*g.errorMessage, "The map 'forest.dat' is missing.");
  auto rows = t.host.TextRows();
  // Stops before the optional is opened when the host shows no text screen.
  ASSERT_TRUE(rows.has_value());
  EXPECT_THAT((*rows)[2], StartsWith(" ''The map 'forest.dat' is missing.''"));
  // The existence test leaves no empty file behind.
  EXPECT_FALSE(t.Exists("camp/forest.dat"));
}

// The size decides, not mere existence: an empty file gives the missing-map screen and not the
// "Input past end of file" error of a file that is too short.
TEST_F(MapGridTest, EmptyMapFileCountsAsMissing) {
  t.Write("camp/forest.dat", "");
  EXPECT_EQ(ExitOf(g, LoadMap), ExitReason::kFatalStop);
  ASSERT_TRUE(g.errorMessage.has_value());
  EXPECT_EQ(*g.errorMessage, "The map 'forest.dat' is missing.");
}

}  // namespace
}  // namespace runeward
