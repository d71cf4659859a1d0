#include "campaign/map_checks.h"

#include <gtest/gtest.h>

#include <initializer_list>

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

}  // namespace
}  // namespace runeward::tools
