/*
 * Decides whether a map can be won by searching over sets of opened doors instead of the hero's
 * single steps. SolveMap lets Survey locate the hero, doors and monsters, then takes one set of
 * doors at a time: Explore floods the cells reachable with it, and Goal.Unmet tells whether the
 * objective is met there. If not, each closed door beside the region gives a new set, provided a
 * key is left. CheckMapCells is separate and only looks at the letters and their numbers.
 */
#include "check/map_solver.h"

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "flow/map_grid.h"
#include "platform/text.h"

namespace runeward::tools {

namespace {

// Each door can double the number of sets: 17 doors give at most 131072, which fits, while 18
// could give 262144. The limit bounds time and memory on maps with many doors.
constexpr size_t kMaxStates = 200000;

// Rows are indexed by y first, and capital letters count as small ones. Both coordinates must be
// inside the map.
char Code(const MapRows& rows, int x, int y) {
  return LowerChar(rows[y][x]);
}

bool Inside(int x, int y) { return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight; }

// How a cell behaves for the hero once the map is set up.
enum class Kind { kFloor, kPickUp, kKey, kDoor, kFinalDoor, kItem, kBlock };

Kind KindOf(char code) {
  switch (code) {
    case 'a': case 'm': case 'j': case '$': case 'b':
      return Kind::kPickUp;  // taken or broken, then floor
    case 'k': return Kind::kKey;
    case 'd': return Kind::kDoor;
    // Final doors and items are never walked onto in this model; they count as reached from a
    // neighbouring cell.
    case 'y': return Kind::kFinalDoor;
    case 'i': return Kind::kItem;
    case 't': case 'w': case 'v': case 'r': case '!': case '/': case 'f':
      return Kind::kBlock;
    default:
      return Kind::kFloor;  // the blank, start letters and unknown codes
  }
}

struct Pos {
  int x, y;
};

const std::array<Pos, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

struct Layout {
  Pos hero{-1, -1};
  std::vector<Pos> doors;
  std::vector<Pos> orcs, trolls;
  // Holds each door's place in doors, which is also its bit in a set of opened doors, or -1 where
  // there is no door.
  int doorIndex[kMapHeight][kMapWidth];
};

Layout Survey(const MapRows& rows) {
  Layout layout;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      layout.doorIndex[y][x] = -1;
      char c = Code(rows, x, y);
      if (c == '*') layout.hero = {x, y};  // the last one in column order counts
      if (c == 'p') layout.orcs.push_back({x, y});
      if (c == 'c') layout.trolls.push_back({x, y});
      if (c == 'd') {
        layout.doorIndex[y][x] = static_cast<int>(layout.doors.size());
        layout.doors.push_back({x, y});
      }
    }
  }
  return layout;
}

// Everything the hero can reach with a given set of opened doors, taking every key and
// pick-up on the way (taking one never closes a way).
struct Region {
  bool in[kMapHeight][kMapWidth] = {};
  int keys = 0;
  int arrows = 0;
};

Region Explore(const MapRows& rows, const Layout& layout, uint64_t opened) {
  Region region;
  std::deque<Pos> queue{layout.hero};
  // Cells are marked when they are queued, not when they are taken out. Each one therefore enters
  // the queue once, and no key or arrow is counted twice.
  region.in[layout.hero.y][layout.hero.x] = true;
  while (!queue.empty()) {
    Pos p = queue.front();
    queue.pop_front();
    char c = Code(rows, p.x, p.y);
    if (c == 'k') ++region.keys;
    if (c == 'a') region.arrows += 3;
    for (Pos s : kSteps) {
      int x = p.x + s.x, y = p.y + s.y;
      if (!Inside(x, y) || region.in[y][x]) continue;
      Kind kind = KindOf(Code(rows, x, y));
      // The index is used as a shift only after the cell proved to be a door, since shifting by -1
      // is undefined. An opened door becomes part of the region, so the flood goes on behind it.
      bool open = kind == Kind::kFloor || kind == Kind::kPickUp || kind == Kind::kKey ||
                  (kind == Kind::kDoor && (opened >> layout.doorIndex[y][x] & 1));
      if (!open) continue;
      region.in[y][x] = true;
      queue.push_back({x, y});
    }
  }
  return region;
}

bool NextToRegion(const Region& region, int x, int y) {
  for (Pos s : kSteps) {
    int nx = x + s.x, ny = y + s.y;
    if (Inside(nx, ny) && region.in[ny][nx]) return true;
  }
  return false;
}

int Count(uint64_t bits) {
  int n = 0;
  // Each round clears the lowest set bit, so 1011 in binary takes three rounds.
  for (; bits; bits &= bits - 1) ++n;
  return n;
}

struct Goal {
  const MapRows& rows;
  const Layout& layout;
  std::string objective;

  // Empty when the objective is met in this region, else why not.
  std::string Unmet(const Region& region, int keysHeld) const {
    auto edge = [&](auto onEdge, const char* side) -> std::string {
      // One reachable cell on the wanted edge is enough; nothing is asked about the keys.
      for (int x = 0; x < kMapWidth; ++x)
        for (int y = 0; y < kMapHeight; ++y)
          if (region.in[y][x] && onEdge(x, y)) return "";
      return std::string("no cell of the ") + side + " edge can be reached";
    };
    if (objective == "leave_west") return edge([](int x, int) { return x == 0; }, "west");
    if (objective == "leave_east") return edge([](int x, int) { return x == kMapWidth - 1; }, "east");
    if (objective == "leave_north") return edge([](int, int y) { return y == 0; }, "north");
    if (objective == "leave_south") return edge([](int, int y) { return y == kMapHeight - 1; }, "south");
    if (objective == "final_door" || objective == "item") {
      const char wanted = objective == "item" ? 'i' : 'y';
      bool seen = false;
      for (int x = 0; x < kMapWidth; ++x) {
        for (int y = 0; y < kMapHeight; ++y) {
          if (Code(rows, x, y) != wanted) continue;
          seen = true;
          // The final door also takes a key, so one must remain after the ordinary doors have been
          // paid for. An item needs only a reachable neighbour.
          if (NextToRegion(region, x, y) && (wanted == 'i' || keysHeld > 0)) return "";
        }
      }
      if (!seen) return wanted == 'i' ? "the map has no magical item" : "the map has no final door";
      return wanted == 'i' ? "the magical item cannot be reached"
                           : "the final door cannot be reached with a key in hand";
    }
    if (objective == "killer") {
      // Monsters start on open cells, so an open line for an arrow is a way to walk as
      // well: a monster counts when its start lies in the hero's region.
      for (const auto* kind : {&layout.orcs, &layout.trolls}) {
        for (Pos m : *kind) {
          if (!region.in[m.y][m.x])
            return std::string(kind == &layout.orcs ? "the orc" : "the troll") + " at (" + std::to_string(m.x) +
                   ", " + std::to_string(m.y) + ") cannot be reached";
        }
      }
      // A blow kills an orc; a troll takes an arrow.
      const int arrowsNeeded = static_cast<int>(layout.trolls.size());
      // Each arrow pick-up gives 3, so four trolls need two reachable pick-ups. Orcs do not enter
      // into this count.
      if (region.arrows < arrowsNeeded)
        return "the monsters need " + std::to_string(arrowsNeeded) + " arrows, the reachable ones give " +
               std::to_string(region.arrows);
      return "";
    }
    return "unknown objective \"" + objective + "\"";
  }
};

}  // namespace

std::vector<Finding> CheckMapCells(const std::string& file, const MapRows& rows) {
  std::vector<Finding> problems;
  int heroes = 0, monsters = 0;
  static const std::string kKnown = " twvrbdykamj$i!/f*pc";
  // Going row by row puts the findings in the order of the file's lines; y + 1 is the line because
  // lines count from 1.
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      char c = Code(rows, x, y);
      if (c == '*') ++heroes;
      if (c == 'p' || c == 'c') ++monsters;
      if (kKnown.find(c) == std::string::npos)
        problems.push_back({file, y + 1,
                            std::string("unknown code '") + rows[y][x] + "' at (" + std::to_string(x) + ", " +
                                std::to_string(y) + ") becomes floor"});
    }
  }
  if (heroes != 1)
    problems.push_back({file, 0, std::to_string(heroes) + " hero starts (\"*\"); a map needs exactly one"});
  if (monsters > 20) problems.push_back({file, 0, std::to_string(monsters) + " monster letters; at most 20 fit"});
  return problems;
}

Verdict SolveMap(const MapRows& rows, const std::string& objective) {
  Layout layout = Survey(rows);
  if (layout.hero.x < 0) return {false, "the map has no hero start"};
  // A set of opened doors is held in 64 bits, one for each door.
  if (layout.doors.size() > 64) return {false, "too many doors to search"};
  Goal goal{rows, layout, objective};

  {
    const Pos h = layout.hero;
    // A hero already on the edge would meet the objective in the first state, so this has to be
    // refused before the search calls the map winnable.
    if ((objective == "leave_west" && h.x == 0) || (objective == "leave_east" && h.x == kMapWidth - 1) ||
        (objective == "leave_north" && h.y == 0) || (objective == "leave_south" && h.y == kMapHeight - 1))
      return {false, "the hero starts on the edge he has to leave by, so the map is won at once"};
  }
  // Without this test an empty map would pass, as there would be no monster left unreached.
  if (objective == "killer" && layout.orcs.empty() && layout.trolls.empty())
    return {false, "a map to clear of monsters has no monsters"};

  // A set of doors describes the whole state, because the hero can collect every key in his
  // region. Opening door 0 then 1 or 1 then 0 leads to the same set, 11 in binary, which is
  // searched once.
  std::unordered_set<uint64_t> seen{0};
  std::deque<uint64_t> queue{0};
  std::string reason;
  while (!queue.empty()) {
    if (seen.size() > kMaxStates) return {false, "too many ways through the doors to search"};
    uint64_t opened = queue.front();
    queue.pop_front();
    Region region = Explore(rows, layout, opened);
    // Each opened door has used up one key: with 3 keys found and doors 0 and 2 open, one is left.
    int keysHeld = region.keys - Count(opened);
    std::string unmet = goal.Unmet(region, keysHeld);
    if (unmet.empty()) return {true, ""};
    // Opening more doors cannot make an unknown objective known, so the search ends at once.
    if (unmet.rfind("unknown objective", 0) == 0) return {false, unmet};
    reason = unmet;  // the last state searched has the most doors open
    if (keysHeld <= 0) continue;
    for (size_t d = 0; d < layout.doors.size(); ++d) {
      // The one must be 64 bits wide, as a plain int could not be shifted as far as door 63.
      uint64_t bit = uint64_t{1} << d;
      if (opened & bit) continue;
      if (!NextToRegion(region, layout.doors[d].x, layout.doors[d].y)) continue;
      // Each new set has one more door than the set it came from, so the queue runs through the
      // sets by their number of open doors. The insertion fails for a set already met, which keeps
      // it from being queued again.
      if (seen.insert(opened | bit).second) queue.push_back(opened | bit);
    }
  }
  return {false, reason};
}

}  // namespace runeward::tools
