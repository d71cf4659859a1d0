#pragma once
// Whether a map can be played and won: its start letters, and a search over the hero's
// ways through it with the keys, doors, breakable blocks and pick-ups it holds.

#include <string>
#include <vector>

#include "campaign/campaign_files.h"

namespace runeward::tools {

// Problems of the cells themselves, each at its cell: a hero start after the first, the
// 21st monster, codes the game does not know (they turn into floor); a map without a hero
// start concerns the whole file.
std::vector<Finding> CheckMapCells(const std::string& file, const MapRows& rows);

// A cell of the map, counted from 0; x < 0 for none.
struct Cell {
  int x = -1, y = -1;
  bool operator==(const Cell&) const = default;
};

struct Verdict {
  bool winnable = false;
  std::string reason;  // why not, when not
  Cell cell;           // the cell the reason is about, where there is one
  bool unproven = false;  // not winnable as far as the search went: it stopped at its bound
};

// A key trap: with the doors `before` open (in that order), opening `door` leaves the
// objective out of reach for good, though it could still be met before.
struct Trap {
  Cell door;
  std::vector<Cell> before;
};

struct DoorSearch {
  Verdict verdict;
  std::vector<Trap> traps;  // one for each door that can shut the hero out, the first found
  bool trapsUnsearched = false;  // the search for traps stopped at its bound
};

// How many sets of open doors one search looks at before it gives up: enough for any
// map that is drawn rather than made to be hard, and well under a second.
constexpr size_t kSearchBudget = 100000;

// Searches every set of doors the hero can have opened, in every order, for the
// objective (a word of kObjectives). A key is spent on each door; keys and pick-ups in
// reach are taken, blocks in reach broken. The magical item, and the final door with a
// key in hand, win whatever the objective. The search ignores where the monsters walk
// and never uses magic barriers, so it only approves a map whose objective the hero can
// meet. For "killer" every monster must start where the hero can walk, and the arrows he
// can pick up must be enough for the trolls, whom a blow does not harm.
//
// The search keeps each set of open doors once, stops as soon as it knows whether the
// objective can be met, and searches for traps only among sets that still win. It gives
// up after `budget` sets: then the verdict is unproven, or the traps are unsearched.
DoorSearch SearchDoors(const MapRows& rows, const std::string& objective, bool withTraps = true,
                       size_t budget = kSearchBudget);

// Whether some order of opening doors meets the objective (no search for traps).
Verdict SolveMap(const MapRows& rows, const std::string& objective);

// Keys, arrows, magic, treasure, final doors and items that no way reaches even with
// every door open and every block broken, in reading order.
std::vector<Cell> SealedCells(const MapRows& rows);

}  // namespace runeward::tools
