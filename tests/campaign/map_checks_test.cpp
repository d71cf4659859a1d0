#include "campaign/map_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>

#include "platform/text.h"

namespace runeward::tools {
namespace {

const char* kWall = "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww";

// A map from the rows given, the rest of the 15 rows walled.
MapRows Map(std::initializer_list<const char*> given) {
  MapRows rows;
  size_t y = 0;
  for (const char* row : given) rows[y++] = FixedWidth(row, 30);
  for (; y < 15; ++y) rows[y] = kWall;
  return rows;
}

struct Case {
  const char* name;
  MapRows rows;
  const char* objective;  // "" for a custom map
  std::vector<std::string> findings;
};

class CheckMapTest : public ::testing::TestWithParam<Case> {};

TEST_P(CheckMapTest, Findings) {
  const Case& c = GetParam();
  std::vector<std::string> found;
  for (const Finding& f : CheckMap("m.dat", c.rows, c.objective)) found.push_back(FormatFinding(f));
  EXPECT_EQ(found, c.findings);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, CheckMapTest,
    ::testing::Values(
        // One key, a door towards the item and a door to nowhere.
        Case{"KeyForEitherDoor", Map({kWall, "wid* k d wwwwwwwwwwwwwwwwwwwww"}), "item",
             {"m.dat:2:8: warning: opening this door first leaves no way to the objective (item)"}},
        Case{"SpareKey", Map({kWall, "wid* kkd wwwwwwwwwwwwwwwwwwwww"}), "item", {}},
        // Two keys: the first door to nowhere is harmless, the second one shuts the hero out.
        Case{"TrapAfterAnotherDoor", Map({kWall, "wid*kk d d wwwwwwwwwwwwwwwwwww"}), "item",
             {"m.dat:2:10: warning: opening this door after the door at 2:8 leaves no way to the objective (item)"}},
        // The second key lies behind the dead end's door, so that door gives back its key.
        Case{"DoorThatPaysItsKey", Map({kWall, "wid*k dk wwwwwwwwwwwwwwwwwwwww"}), "item", {}},
        // Doors in a row towards the final door, a key for each and one for the final door:
        // no order can go wrong.
        Case{"DoorsInARow", Map({kWall, "w*kkk d d y wwwwwwwwwwwwwwwwww"}), "final_door", {}},
        // The last key must be kept for the final door, not spent on the cellar below the
        // first door.
        Case{"FinalDoorNeedsTheLastKey", Map({kWall, "w* k k d y wwwwwwwwwwwwwwwwwww", "wwwwwwwdwwwwwwwwwwwwwwwwwwwwww",
                                              "wwwwwww wwwwwwwwwwwwwwwwwwwwww"}),
             "final_door",
             {"m.dat:3:8: warning: opening this door after the door at 2:8 leaves no way to the objective (final_door)"}},
        // The arrows lie behind one door, the troll behind the other, and there is one key.
        Case{"NoOrderWinsForTheTroll", Map({kWall, "wad*k dc wwwwwwwwwwwwwwwwwwwww"}), "killer",
             {"m.dat:2:8: the objective (killer) cannot be met: the monsters need 1 arrows, the reachable ones give 0"}},
        Case{"KeyBehindItsOwnDoor", Map({kWall, "w*  d k y wwwwwwwwwwwwwwwwwwww"}), "final_door",
             {"m.dat:2:9: the objective (final_door) cannot be met: the final door cannot be reached with a key in "
              "hand"}},
        Case{"EdgeOutOfReach", Map({kWall, "w*  wwwwwwwwwwwwwwwwwwwwwwwwww"}), "leave_north",
             {"m.dat:1:2: the objective (leave_north) cannot be met: no cell of the north edge can be reached"}},
        Case{"OrcWalledIn", Map({kWall, "w*a  w p wwwwwwwwwwwwwwwwwwwww"}), "killer",
             {"m.dat:2:8: the objective (killer) cannot be met: the orc at (7, 1) cannot be reached"}},
        // A room no door leads into: a pick-up there is a warning, a final door an error.
        Case{"SealedRoom", Map({kWall, "w*i w$ ywwwwwwwwwwwwwwwwwwwwww"}), "item",
             {"m.dat:2:6: warning: no way leads to the treasure here, even with every door open",
              "m.dat:2:8: no way leads to the final door here, even with every door open"}},
        // Doors do not help a room walled off from them; the sealed item is said once.
        Case{"SealedBehindDoorsAndWalls", Map({kWall, "w*kd k wawiwwwwwwwwwwwwwwwwwww"}), "item",
             {"m.dat:2:9: warning: no way leads to the arrows here, even with every door open",
              "m.dat:2:11: no way leads to the magical item here, even with every door open"}},
        // Behind the final door is the end of the map, not a way on.
        Case{"BehindTheFinalDoor", Map({kWall, "w*k y m wwwwwwwwwwwwwwwwwwwwww"}), "final_door",
             {"m.dat:2:7: warning: no way leads to the magic here, even with every door open"}},
        // The item wins any map, so the trap holds for both objectives a map without
        // monsters can be played for.
        Case{"CustomMapWithATrap", Map({kWall, "wid* k d wwwwwwwwwwwwwwwwwwwww"}), "",
             {"m.dat:2:8: warning: opening this door first leaves no way to the objective (item, final_door)"}},
        Case{"CustomMapWithNothingToWin", Map({kWall, "w*   wwwwwwwwwwwwwwwwwwwwwwwww"}), "",
             {"m.dat: no objective can be met: killer: a map to clear of monsters has no monsters; item: the map "
              "has no magical item; final_door: the map has no final door"}},
        Case{"CellsAndSearchTogether", Map({kWall, "w* x d k i wwwwwwwwwwwwwwwwwww"}), "item",
             {"m.dat:2:4: unknown code 'x' becomes floor",
              "m.dat:2:10: the objective (item) cannot be met: the magical item cannot be reached"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Eighteen closets behind doors round a hall, a key for each in the hall: the hero can
// open them in any of 2^18 sets, and every one of them still wins.
const MapRows kEighteenClosets = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "w w w w w w w w w wwwwwwwwwwww", "wdwdwdwdwdwdwdwdwdwwwwwwwwwwww",
    "w                            w", "w  kkkkkkkkk    *            w", "w  kkkkkkkkk             i   w",
    "w                            w", "wdwdwdwdwdwdwdwdwdwwwwwwwwwwww", "w w w w w w w w w wwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww"};

// Maps with many doors are winnable or not as the search proves it; where it gives up,
// that is a warning saying what it could not prove, never an error.
struct ManyDoors {
  const char* name;
  MapRows rows;
  const char* objective;
  std::vector<std::string> findings;
};

class ManyDoorsTest : public ::testing::TestWithParam<ManyDoors> {};

TEST_P(ManyDoorsTest, Findings) {
  const ManyDoors& c = GetParam();
  std::vector<std::string> found;
  for (const Finding& f : CheckMap("m.dat", c.rows, c.objective)) found.push_back(FormatFinding(f));
  EXPECT_EQ(found, c.findings);
}

MapRows With(MapRows rows, int x, int y, char code) {
  rows[y][x] = code;
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Maps, ManyDoorsTest,
    ::testing::Values(
        ManyDoors{"EighteenClosetsItemInTheHall", kEighteenClosets, "item", {}},
        ManyDoors{"EighteenClosetsFinalDoor", With(With(kEighteenClosets, 25, 5, 'y'), 4, 3, 'k'), "final_door", {}},
        ManyDoors{"EighteenClosetsCustomMap", kEighteenClosets, "", {}}),
    [](const ::testing::TestParamInfo<ManyDoors>& info) { return std::string(info.param.name); });

// Seventeen keys for eighteen closets and the final door: whichever closet is opened
// after sixteen others takes the last key, so each one is a trap, after sixteen doors.
TEST(ManyDoorsTest, EveryClosetATrapWithAKeyShort) {
  const auto found = CheckMap("m.dat", With(With(kEighteenClosets, 25, 5, 'y'), 3, 4, ' '), "final_door");
  ASSERT_EQ(found.size(), 18u);
  std::set<std::pair<int, int>> doors;
  for (const Finding& f : found) {
    EXPECT_EQ(f.severity, Severity::kWarning);
    doors.insert({f.line, f.column});
    const std::string message = FormatFinding(f);
    EXPECT_NE(message.find("leaves no way to the objective (final_door)"), std::string::npos) << message;
    const std::string before = message.substr(message.find("after the doors at ") + 19);
    EXPECT_EQ(std::count(before.begin(), before.end(), ','), 14) << message;  // "A, B, ... O and P"
    // Not a door opened twice.
    const std::string own = std::to_string(f.line) + ":" + std::to_string(f.column);
    for (const std::string end : {",", " "}) EXPECT_EQ(before.find(own + end), std::string::npos) << message;
  }
  EXPECT_EQ(doors.size(), 18u);
}

// Where the search gives up, it says what it could not prove, as a warning.
TEST(ManyDoorsTest, TheBoundIsAWarning) {
  MapRows rows = With(With(kEighteenClosets, 25, 5, 'y'), 3, 4, ' ');
  DoorSearch search = SearchDoors(rows, "final_door", true, 5);
  EXPECT_TRUE(search.verdict.winnable);
  EXPECT_TRUE(search.trapsUnsearched);
  search = SearchDoors(With(rows, 25, 5, ' '), "final_door", true, 5);
  EXPECT_FALSE(search.verdict.winnable);
  EXPECT_FALSE(search.verdict.unproven);  // no final door: known at once
  // The way north leads through the top closets, joined by doors, nine of them; with
  // eight keys it cannot be taken, but there are many sets of doors to show it.
  MapRows maze = With(With(kEighteenClosets, 25, 5, ' '), 17, 0, ' ');
  for (int x = 3; x <= 17; x += 2) maze[2][x] = 'w';
  for (int x = 2; x <= 16; x += 2) maze[1][x] = 'd';
  maze[5] = "w                        i   w";
  maze[4][3] = ' ';
  maze[5][25] = ' ';
  EXPECT_EQ(SearchDoors(maze, "leave_north").verdict.reason, "no cell of the north edge can be reached");
  search = SearchDoors(maze, "leave_north", true, 20);
  EXPECT_TRUE(search.verdict.unproven) << search.verdict.reason;
  EXPECT_FALSE(search.verdict.winnable);
}

}  // namespace
}  // namespace runeward::tools
