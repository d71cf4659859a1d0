#pragma once
// Everything the checker says about one map: its cells, whether its objective can be met,
// orders of opening doors that shut the hero out of it for good, and pick-ups, final
// doors and items that no way reaches. Findings about a cell carry its line and column
// (the cell (x, y) is line y + 1, column x + 1).

#include <string>
#include <vector>

#include "campaign/campaign_files.h"
#include "campaign/map_solver.h"

namespace runeward::tools {

// The findings about the map in `rows`, read from `file`, played for `objective` (a word
// of kObjectives). An empty objective stands for a custom map, where the player picks
// "killer", "item" or "final_door": it must be winnable for at least one of them, and
// traps are searched for each one it is winnable for.
//
// Errors: wrong cells (hero starts, more than 20 monsters, unknown codes), an objective
// that no order of opening doors meets (at the cell that cannot be reached: the item,
// the final door, the nearest cell of the edge, the monster; or the troll the arrows run
// short for), a final door or item that no way reaches even with every door open.
// Warnings: a door whose opening, after some doors opened before it, leaves the objective
// out of reach (a key trap); a pick-up that no way reaches; a search that stopped at its
// bound, saying what it could not prove (a map the search could not finish is never an
// error for it).
std::vector<Finding> CheckMap(const std::string& file, const MapRows& rows, const std::string& objective);

// The same findings, and the verdict of each objective searched, in the order searched
// (for a custom map "killer", "item", "final_door"): each is searched once.
struct MapReport {
  std::vector<Finding> findings;
  std::vector<std::pair<std::string, Verdict>> verdicts;
};
MapReport ReportMap(const std::string& file, const MapRows& rows, const std::string& objective);

}  // namespace runeward::tools
