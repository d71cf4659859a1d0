/*
 * Runs hand-drawn maps through SolveMap and CheckMapCells and compares what they report. Map turns
 * a few short rows into a full grid. The table of cases gives SolveMap a grid with an objective
 * and expects a verdict, plus a piece of the reason where the map cannot be won. A separate test
 * feeds CheckMapCells grids with stray or excess cells and compares the formatted findings word
 * for word, positions included.
 */
#include "campaign/map_solver.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/text.h"

namespace runeward::tools {
namespace {

// A map from the rows given, the rest of the 15 rows walled.
MapRows Map(std::initializer_list<const char*> given) {
  // The first loop has no bound of its own, so a caller may give at most 15 rows. Rows left out
  // become solid wall and add no cell the hero could walk on.
  MapRows rows;
  size_t y = 0;
  for (const char* row : given) rows[y++] = FixedWidth(row, 30);
  for (; y < 15; ++y) rows[y] = std::string(30, 'w');
  return rows;
}

struct Case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  MapRows rows;
  const char* objective;
  bool winnable;
  const char* reason;  // part of the reason when not winnable
};

class SolveMapTest : public ::testing::TestWithParam<Case> {};

TEST_P(SolveMapTest, Verdict) {
  const Case& c = GetParam();
  Verdict verdict = SolveMap(c.rows, c.objective);
  EXPECT_EQ(verdict.winnable, c.winnable) << verdict.reason;
  // An empty string is found in any text, so a case that expects a loss has to give a real piece
  // of the reason or this check proves nothing. Winnable cases pass "" because their reason is not
  // looked at.
  if (!c.winnable) {
    EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
  }
}

// As the first row it closes the north edge and puts the next row at y 1, which is the y quoted in
// reasons such as "orc at (7, 1)".
const char* kWall = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// Opening a door uses up a key, and so does the final door: with one 'k' before 'd' and 'y' the
// door takes it and the map is lost, with two it is won. A 'p' needs no arrows; one 'a' is enough
// for one 'c' but not for four. Monsters do not block the way, so arrows beyond a troll still
// count. Positions in reasons are x, y from 0: in "w*a  w p" the 'p' is the eighth character,
// hence (7, 1).
INSTANTIATE_TEST_SUITE_P(
    Maps, SolveMapTest,
    ::testing::Values(
        Case{"OneKeyForDoorAndFinalDoor", Map({kWall, "w*  k   d   y wwwwwwwwwwwwwwww", kWall}), "final_door", false,
             "with a key in hand"},
        Case{"TwoKeysForDoorAndFinalDoor", Map({kWall, "w* k k d  y  wwwwwwwwwwwwwwwww", kWall}), "final_door",
             true, ""},
        Case{"KeyBehindItsOwnDoor", Map({kWall, "w*  d k y wwwwwwwwwwwwwwwwwwww", kWall}), "final_door", false,
             "final door"},
        // One key, two doors: only the door towards the item is worth opening.
        Case{"KeySpentOnTheRightDoor", Map({kWall, "wi d* k d wwwwwwwwwwwwwwwwwwww", kWall}), "item", true, ""},
        Case{"ItemWalledIn", Map({kWall, "w*   wiw wwwwwwwwwwwwwwwwwwww", kWall}), "item", false, "cannot be reached"},
        Case{"BreakableBlockGivesWay", Map({kWall, "w*   bbi wwwwwwwwwwwwwwwwwwww", kWall}), "item", true, ""},
        Case{"InvisibleWallBlocks", Map({kWall, "w*   /i wwwwwwwwwwwwwwwwwwwww", kWall}), "item", false,
             "cannot be reached"},
        Case{"HazardBlocks", Map({kWall, "w*   fi wwwwwwwwwwwwwwwwwwwww", kWall}), "item", false, "cannot be reached"},
        Case{"PickUpsAreTakenOnTheWay", Map({kWall, "w*am$ji wwwwwwwwwwwwwwwwwwwww", kWall}), "item", true, ""},
        Case{"UpperCaseCodesCount", Map({kWall, "w*  K  D  Y wwwwwwwwwwwwwwwwww", kWall}), "final_door", false,
             "with a key in hand"},
        Case{"LeaveEastReached", Map({"w*                            ", kWall}), "leave_east", true, ""},
        Case{"LeaveEastBlocked", Map({"w*                        w   ", kWall}), "leave_east", false, "east edge"},
        Case{"LeaveWestFromTheEdgeAtOnce", Map({"*                            w", kWall}), "leave_west", false,
             "won at once"},
        Case{"LeaveNorthThroughADoor", Map({"wwwww wwwwwwwwwwwwwwwwwwwwwwww", "wwwwwdwwwwwwwwwwwwwwwwwwwwwwww",
                                            "w  * k  wwwwwwwwwwwwwwwwwwwwww"}),
             "leave_north", true, ""},
        Case{"OrcNextToTheHero", Map({kWall, "w*  p  wwwwwwwwwwwwwwwwwwwwww", kWall}), "killer", true, ""},
        Case{"TrollNeedsArrows", Map({kWall, "w*  c  wwwwwwwwwwwwwwwwwwwwww", kWall}), "killer", false, "arrows"},
        Case{"TrollWithArrows", Map({kWall, "w*a c  wwwwwwwwwwwwwwwwwwwwww", kWall}), "killer", true, ""},
        Case{"ThreeArrowsForFourTrolls", Map({kWall, "w*a cccc wwwwwwwwwwwwwwwwwwwww", kWall}), "killer", false,
             "arrows"},
        Case{"OrcWalledIn", Map({kWall, "w*a  w p wwwwwwwwwwwwwwwwwwwww", kWall}), "killer", false,
             "orc at (7, 1) cannot be reached"},
        Case{"TrollBehindADoorWithTheKey", Map({kWall, "w*a k d c wwwwwwwwwwwwwwwwwwww", kWall}), "killer", true, ""},
        Case{"TrollBehindADoorWithoutKey", Map({kWall, "w*a   d c wwwwwwwwwwwwwwwwwwww", kWall}), "killer", false,
             "troll at (8, 1)"},
        Case{"ArrowsBehindTheTroll", Map({kWall, "w*  c  a wwwwwwwwwwwwwwwwwwwww", kWall}), "killer", true, ""},
        // The item and the final door win any map.
        Case{"ItemWinsAMapToClear", Map({kWall, "w*i w c wwwwwwwwwwwwwwwwwwwwww", kWall}), "killer", true, ""},
        Case{"FinalDoorWinsAMapToLeave", Map({"wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "w*ky                          ", kWall}),
             "leave_north", true, ""},
        Case{"FinalDoorWithoutKeyWinsNothing", Map({kWall, "w* y w                        ", kWall}), "leave_east",
             false, "east edge"},
        Case{"NoMonstersToKill", Map({kWall, "w*   wwwwwwwwwwwwwwwwwwwwwwwww", kWall}), "killer", false, "no monsters"},
        Case{"NoHero", Map({kWall, "w    i  wwwwwwwwwwwwwwwwwwwwww", kWall}), "item", false, "no hero"},
        Case{"NoFinalDoor", Map({kWall, "w* k    wwwwwwwwwwwwwwwwwwwwww", kWall}), "final_door", false,
             "no final door"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Findings give line and column from 1, unlike the solver's reasons, which count from 0. In "w**
// x" on the second row the extra hero is the third character and the 'x' the sixth, hence 2:3 and
// 2:6. The first '*' is accepted and only the later one is reported.
TEST(CheckMapCellsTest, PointsAtTheCell) {
  MapRows rows = Map({kWall, "w**  x  wwwwwwwwwwwwwwwwwwwwww", kWall});
  auto problems = CheckMapCells("m.dat", rows);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(FormatFinding(problems[0]), "m.dat:2:3: another hero start (\"*\"); a map needs exactly one");
  EXPECT_EQ(FormatFinding(problems[1]), "m.dat:2:6: unknown code 'x' becomes floor");

  // Orcs and trolls share one limit: 20 'p' fill it, and the 'c' after them is the 21st monster.
  // It stands behind "w*" and the 20 orcs, so its column is 2 + 20 + 1 = 23.
  const std::string crowdRow = "w*" + std::string(20, 'p') + "cw";
  MapRows crowd = Map({crowdRow.c_str(), kWall});
  auto crowded = CheckMapCells("m.dat", crowd);
  ASSERT_EQ(crowded.size(), 1u);
  EXPECT_EQ(FormatFinding(crowded[0]), "m.dat:1:23: the 21st monster; at most 20 fit");

  // Exactly at the limit, 19 + 1 = 20 monsters, nothing is reported.
  const std::string twentyRow = "w*" + std::string(19, 'p') + "cw";
  MapRows twenty = Map({twentyRow.c_str(), kWall});
  EXPECT_TRUE(CheckMapCells("m.dat", twenty).empty());

  // A missing hero has no cell to point at, so the finding names the file without line or column.
  auto none = CheckMapCells("m.dat", Map({kWall, "w   i  wwwwwwwwwwwwwwwwwwwwwww", kWall}));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(FormatFinding(none[0]), "m.dat: no hero start (\"*\"); a map needs exactly one");
}

}  // namespace
}  // namespace runeward::tools
