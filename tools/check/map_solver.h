#pragma once
// Whether a map can be played and won: its start letters, and a search over the hero's
// ways through it with the keys, doors, breakable blocks and pick-ups it holds.

#include <string>
#include <vector>

#include "common/campaign_files.h"

namespace runeward::tools {

// Problems of the cells themselves: not exactly one hero start, more than 20 monsters,
// codes the game does not know (they turn into floor). Messages name cells as (x, y).
std::vector<Finding> CheckMapCells(const std::string& file, const MapRows& rows);

struct Verdict {
  bool winnable = false;
  std::string reason;  // why not, when not
};

// Searches the map for a way to meet the objective (a word of kObjectives). The search
// ignores where the monsters walk and never uses magic barriers, so it only approves a
// map whose objective the hero can meet. For "killer" every monster must start where the
// hero can walk, and the arrows he can pick up must be enough for the trolls, whom a
// blow does not harm.
Verdict SolveMap(const MapRows& rows, const std::string& objective);

}  // namespace runeward::tools
