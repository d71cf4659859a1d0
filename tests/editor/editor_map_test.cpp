// The editor's edits on the map and their history: each edit of a table against the
// whole grid after it, undone and redone step by step; the edits it refuses leave the
// grid as it was.

#include "editor/editor_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace runeward::editor {
namespace {

// A small picture of a grid: rows given from the top, the rest of the map floor inside
// the wall; '.' stands for floor so that the rows can be read.
Grid Picture(std::vector<std::string> rows) {
  Grid grid = EmptyGrid();
  // EmptyGrid already has a start at (1, 1). It is cleared here so that the rows passed in decide
  // where the start stands.
  grid[1][1] = ' ';
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) grid[y][x] = rows[y][x] == '.' ? ' ' : rows[y][x];
  }
  return grid;
}

// The bar closes each row, so blanks at its end show up when a comparison fails.
std::string Shown(const Grid& grid) {
  std::string text;
  for (const std::string& row : grid) text += row + "|\n";
  return text;
}

// The test reads the grid in after just for the first two steps; the others leave it empty and
// have theirs built from the step before.
struct Step {
  const char* what;
  std::function<EditOutcome(EditorMap&)> edit;
  Grid after;
};

// One map goes through the whole table, so the order of the steps matters: each edit works on what
// the earlier ones left. The same list of grids then checks the way back and the way forward
// again.
TEST(EditorMapHistory, EveryEditIsOneStepBackAndForth) {
  const Grid start = Picture({"wwwwwwww", "w*......", "w.......", "w.......", "w......."});
  const Clip twoByTwo = {"kk", "aa"};
  const std::vector<Step> steps = {
      {"a wall", [](EditorMap& m) { return m.Place({3, 2}, 'w'); },
       Picture({"wwwwwwww", "w*......", "w..w....", "w.......", "w......."})},
      {"a fill of the floor round it stops at walls and the start",
       [](EditorMap& m) { return m.Fill({5, 3}, 'r'); },
       [] {
         Grid g = Picture({"wwwwwwww", "w*rrrrrr", "wrrwrrrr", "wrrrrrrr", "wrrrrrrr"});
         // The picture covers the first 8 columns of rows 0 to 4. Rows 5 to 13 are filled from
         // wall to wall, and in rows 1 to 4 the 21 cells from column 8 to 28 are added, which
         // leaves the wall in column 29.
         for (int y = 5; y < kMapHeight - 1; ++y) g[y] = "w" + std::string(28, 'r') + "w";
         for (int y = 1; y < 5; ++y) g[y].replace(8, 21, std::string(21, 'r'));
         return g;
       }()},
      {"a fill of that wall alone", [](EditorMap& m) { return m.Fill({3, 2}, 'v'); }, {}},
      {"a paste", [&](EditorMap& m) { return m.Paste({2, 3}, twoByTwo); }, {}},
      {"an outline", [](EditorMap& m) { return m.Outline(Area{{6, 4}, {4, 2}}, 'b'); }, {}},
      {"the start moved", [](EditorMap& m) { return m.Place({2, 1}, '*'); }, {}},
  };
  // The grids after the later steps follow from the one before.
  std::vector<Grid> after(steps.size());
  after[0] = steps[0].after;
  after[1] = steps[1].after;
  after[2] = after[1];
  // Cells are indexed row first, so the point {3, 2} is [2][3]. The fill takes this one cell
  // because its neighbours hold 'r' by now.
  after[2][2][3] = 'v';
  after[3] = after[2];
  after[3][3].replace(2, 2, "kk");
  after[3][4].replace(2, 2, "aa");
  after[4] = after[3];
  // The corners {6, 4} and {4, 2} are given in reverse and still span columns 4 to 6 and rows 2 to
  // 4. Eight border cells become 'b', and the middle one at (5, 3) keeps its 'r'.
  for (int x = 4; x <= 6; ++x) after[4][2][x] = after[4][4][x] = 'b';
  after[4][3][4] = after[4][3][6] = 'b';
  after[5] = after[4];
  after[5][1][1] = ' ';  // the old start becomes floor
  after[5][1][2] = '*';

  EditorMap map(start);
  for (size_t i = 0; i < steps.size(); ++i) {
    const EditOutcome outcome = steps[i].edit(map);
    EXPECT_TRUE(outcome.changed) << steps[i].what;
    EXPECT_FALSE(outcome.refused) << steps[i].what;
    // A wrong grid ends the test here, since every later step builds on it.
    ASSERT_EQ(Shown(map.grid()), Shown(after[i])) << steps[i].what;
    // The count grows by one however many cells an edit touches: the big fill is one step, and so
    // is moving the start, which changes two cells.
    EXPECT_EQ(map.UndoSteps(), i + 1);
  }
  EXPECT_EQ(map.grid()[1][1], ' ') << "the old start became floor";

  // The index is unsigned, so it is compared before it is lowered and the body runs from 5 down to
  // 0. Undoing step i must give the grid after step i - 1, or the starting grid for step 0.
  for (size_t i = steps.size(); i-- > 0;) {
    ASSERT_TRUE(map.Undo()) << steps[i].what;
    EXPECT_EQ(Shown(map.grid()), Shown(i == 0 ? start : after[i - 1])) << "undo " << steps[i].what;
  }
  EXPECT_FALSE(map.Undo()) << "nothing is left to undo";
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(map.Redo()) << steps[i].what;
    EXPECT_EQ(Shown(map.grid()), Shown(after[i])) << "redo " << steps[i].what;
  }
  EXPECT_FALSE(map.Redo());

  // A new edit after undoing drops what could have been redone.
  map.Undo();
  map.Place({5, 5}, 'k');
  EXPECT_EQ(map.RedoSteps(), 0u);
  EXPECT_FALSE(map.Redo());
}

// Cells painted between BeginStroke and EndStroke are undone together: six cells, one step.
TEST(EditorMapHistory, ADragIsOneStep) {
  EditorMap map;
  map.BeginStroke();
  for (int x = 3; x <= 8; ++x) map.PaintInStroke({x, 5}, 'w');
  map.EndStroke();
  EXPECT_EQ(map.grid()[5].substr(3, 6), "wwwwww");
  EXPECT_EQ(map.UndoSteps(), 1u);
  map.Undo();
  EXPECT_EQ(map.grid(), EmptyGrid());
  // The next drag is a step of its own.
  map.BeginStroke();
  map.PaintInStroke({3, 3}, 'v');
  map.EndStroke();
  map.BeginStroke();
  map.PaintInStroke({4, 3}, 'v');
  map.EndStroke();
  // Both strokes paint the same code in neighbouring cells, yet they are not merged. The undone
  // first drag no longer counts.
  EXPECT_EQ(map.UndoSteps(), 2u);
}

TEST(EditorMapHistory, AnEditThatChangesNothingIsNoStep) {
  EditorMap map;
  // The corner is a wall already, and the fill below puts floor on floor.
  EXPECT_FALSE(map.Place({0, 0}, 'w').changed);
  EXPECT_FALSE(map.Fill({5, 5}, ' ').changed);
  EXPECT_EQ(map.UndoSteps(), 0u);
}

// A map with 20 monsters already.
Grid TwentyMonsters() {
  Grid grid = EmptyGrid();
  // Ten to a row in columns 3 to 12 of rows 3 and 4, with 'C' at even i and 'p' at odd, so (3, 3)
  // holds a 'C'.
  for (int i = 0; i < 20; ++i) grid[3 + i / 10][3 + i % 10] = i % 2 ? 'p' : 'C';
  return grid;
}

// The name becomes the end of the test's name, where gtest takes letters, digits and underscores
// but no spaces.
struct RefusalCase {
  const char* name;
  Grid grid;
  std::function<EditOutcome(EditorMap&)> edit;
  const char* says;  // part of the banner's message
};

class EditorMapRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EditorMapRefusal, LeavesTheGridAsItWas) {
  EditorMap map(GetParam().grid);
  const EditOutcome outcome = GetParam().edit(map);
  EXPECT_TRUE(outcome.refused);
  EXPECT_FALSE(outcome.changed);
  EXPECT_NE(outcome.message.find(GetParam().says), std::string::npos) << outcome.message;
  EXPECT_EQ(map.grid(), GetParam().grid);
  EXPECT_EQ(map.UndoSteps(), 0u);
}

// The limit of 20 holds for a placed cell, a paste and a fill alike; the fill would put a monster
// on all 363 floor cells of an empty map.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditorMapRefusal,
    ::testing::Values(
        RefusalCase{"A21stOrc", TwentyMonsters(), [](EditorMap& m) { return m.Place({20, 8}, 'p'); },
                    "20"},
        RefusalCase{"A21stTrollByPaste", TwentyMonsters(),
                    [](EditorMap& m) { return m.Paste({20, 8}, {"c"}); }, "20"},
        RefusalCase{"MonstersByFill", EmptyGrid(), [](EditorMap& m) { return m.Fill({5, 5}, 'p'); },
                    "20"},
        RefusalCase{"OverwritingTheStart", EmptyGrid(),
                    [](EditorMap& m) { return m.Place({1, 1}, 'w'); }, "start"},
        RefusalCase{"FloorOnTheStart", EmptyGrid(), [](EditorMap& m) { return m.Place({1, 1}, ' '); },
                    "start"},
        RefusalCase{"AFillOfStarts", EmptyGrid(), [](EditorMap& m) { return m.Fill({5, 5}, '*'); },
                    "one start"},
        RefusalCase{"AnOutlineOfStarts", EmptyGrid(),
                    [](EditorMap& m) { return m.Outline(Area{{2, 2}, {5, 5}}, '*'); }, "one start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorMapRules, AMonsterReplacingAMonsterFitsAtTwenty) {
  EditorMap map(TwentyMonsters());
  // What counts is the number after the edit: a 'C' goes and a 'p' comes, so it stays at 20.
  EXPECT_TRUE(map.Place({3, 3}, 'p').changed);
  EXPECT_EQ(CountMonsters(map.grid()), 20);
}

TEST(EditorMapRules, ASecondStartMovesTheFirst) {
  EditorMap map;
  const EditOutcome outcome = map.Place({10, 7}, '*');
  EXPECT_TRUE(outcome.changed);
  EXPECT_NE(outcome.message.find("moved"), std::string::npos);
  EXPECT_EQ(CountCode(map.grid(), '*'), 1);
  EXPECT_EQ(map.grid()[7][10], '*');
  EXPECT_EQ(map.grid()[1][1], ' ');
  // A pasted start moves it too, and the start under a paste stays.
  map.Paste({9, 7}, {"k*"});
  EXPECT_EQ(map.grid()[7].substr(9, 2), "k*");
  map.Paste({10, 7}, {"ww"});
  // Placing a wall on the start is refused, but a paste goes ahead round it: the first 'w' is left
  // out and the second lands at (11, 7).
  EXPECT_EQ(map.grid()[7].substr(10, 2), "*w");
  EXPECT_EQ(CountCode(map.grid(), '*'), 1);
}

TEST(EditorMapRules, FloorInColumnZeroBecomesAWall) {
  EditorMap map;
  EditOutcome outcome = map.Place({0, 5}, ' ');
  // The cell was a wall before, so nothing changes, but the message still tells why no floor
  // appeared.
  EXPECT_FALSE(outcome.changed);
  EXPECT_NE(outcome.message.find("Column 0"), std::string::npos);
  EXPECT_EQ(map.grid()[5][0], 'w');
  // A paste of floor keeps the rows whole the same way.
  map.Place({0, 6}, 'v');
  outcome = map.Paste({0, 6}, {"  "});
  // The 'v' put there first shows that the paste really writes a wall. Reading a map file drops
  // the blanks at the front of a row, so a row starting with floor would come back shifted to the
  // left.
  EXPECT_EQ(map.grid()[6].substr(0, 2), "w ");
  for (const std::string& row : map.grid()) EXPECT_NE(row[0], ' ');
}

TEST(EditorMapRules, CopyTakesTheMarkedCellsCutAtTheEdge) {
  EditorMap map;
  map.Place({28, 13}, 'k');
  // The corners may come in either order. The second area reaches past column 29 and row 14 and is
  // cut to the same two by two cells.
  EXPECT_EQ(map.Copy(Area{{29, 14}, {28, 13}}), (Clip{"kw", "ww"}));
  EXPECT_EQ(map.Copy(Area{{28, 13}, {31, 16}}), (Clip{"kw", "ww"}));
}

}  // namespace
}  // namespace runeward::editor
