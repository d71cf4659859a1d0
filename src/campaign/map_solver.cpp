#include "campaign/map_solver.h"

#include <array>
#include <cstdint>
#include <deque>
#include <cstdlib>
#include <unordered_map>

#include "state/map_grid.h"
#include "platform/text.h"

namespace runeward::tools {

namespace {

constexpr size_t kMaxStates = 200000;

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
    case 'y': return Kind::kFinalDoor;
    case 'i': return Kind::kItem;
    case 't': case 'w': case 'v': case 'r': case '!': case '/': case 'f':
      return Kind::kBlock;
    default:
      return Kind::kFloor;  // the blank, start letters and unknown codes
  }
}

const std::array<Cell, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

struct Layout {
  Cell hero;
  std::vector<Cell> doors;
  std::vector<Cell> orcs, trolls;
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

// Everything the hero can reach with a given set of opened doors (or with every door
// open), taking every key and pick-up on the way (taking one never closes a way).
struct Region {
  bool in[kMapHeight][kMapWidth] = {};
  int keys = 0;
  int arrows = 0;
};

Region Explore(const MapRows& rows, const Layout& layout, uint64_t opened, bool everyDoor = false) {
  Region region;
  std::deque<Cell> queue{layout.hero};
  region.in[layout.hero.y][layout.hero.x] = true;
  while (!queue.empty()) {
    Cell p = queue.front();
    queue.pop_front();
    char c = Code(rows, p.x, p.y);
    if (c == 'k') ++region.keys;
    if (c == 'a') region.arrows += 3;
    for (Cell s : kSteps) {
      int x = p.x + s.x, y = p.y + s.y;
      if (!Inside(x, y) || region.in[y][x]) continue;
      Kind kind = KindOf(Code(rows, x, y));
      bool open = kind == Kind::kFloor || kind == Kind::kPickUp || kind == Kind::kKey ||
                  (kind == Kind::kDoor && (everyDoor || (opened >> layout.doorIndex[y][x] & 1)));
      if (!open) continue;
      region.in[y][x] = true;
      queue.push_back({x, y});
    }
  }
  return region;
}

bool NextToRegion(const Region& region, int x, int y) {
  for (Cell s : kSteps) {
    int nx = x + s.x, ny = y + s.y;
    if (Inside(nx, ny) && region.in[ny][nx]) return true;
  }
  return false;
}

int Count(uint64_t bits) {
  int n = 0;
  for (; bits; bits &= bits - 1) ++n;
  return n;
}

struct Goal {
  const MapRows& rows;
  const Layout& layout;
  std::string objective;

  // Whether the objective is met in this region, and if not why not and where.
  Verdict Check(const Region& region, int keysHeld) const {
    // The magical item, and the final door with a key in hand, win any map.
    for (int y = 0; y < kMapHeight; ++y) {
      for (int x = 0; x < kMapWidth; ++x) {
        const char c = Code(rows, x, y);
        if ((c == 'i' || (c == 'y' && keysHeld > 0)) && NextToRegion(region, x, y)) return {true, "", {}};
      }
    }
    auto edge = [&](auto onEdge, const char* side) -> Verdict {
      // Not met: the cell of the edge nearest to where the hero can walk.
      Cell nearest;
      int best = 1 << 30;
      for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
          if (!onEdge(x, y)) continue;
          if (region.in[y][x]) return {true, "", {}};
          for (int ry = 0; ry < kMapHeight; ++ry)
            for (int rx = 0; rx < kMapWidth; ++rx)
              if (region.in[ry][rx] && std::abs(rx - x) + std::abs(ry - y) < best) {
                best = std::abs(rx - x) + std::abs(ry - y);
                nearest = {x, y};
              }
        }
      }
      return {false, std::string("no cell of the ") + side + " edge can be reached", nearest};
    };
    if (objective == "leave_west") return edge([](int x, int) { return x == 0; }, "west");
    if (objective == "leave_east") return edge([](int x, int) { return x == kMapWidth - 1; }, "east");
    if (objective == "leave_north") return edge([](int, int y) { return y == 0; }, "north");
    if (objective == "leave_south") return edge([](int, int y) { return y == kMapHeight - 1; }, "south");
    if (objective == "final_door" || objective == "item") {
      const char wanted = objective == "item" ? 'i' : 'y';
      Cell first, inReach;
      for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
          if (Code(rows, x, y) != wanted) continue;
          if (first.x < 0) first = {x, y};
          if (!NextToRegion(region, x, y)) continue;
          if (wanted == 'i' || keysHeld > 0) return {true, "", {}};
          if (inReach.x < 0) inReach = {x, y};
        }
      }
      if (first.x < 0) return {false, wanted == 'i' ? "the map has no magical item" : "the map has no final door", {}};
      if (wanted == 'i') return {false, "the magical item cannot be reached", first};
      return {false, "the final door cannot be reached with a key in hand", inReach.x >= 0 ? inReach : first};
    }
    if (objective == "killer") {
      // Monsters start on open cells, so an open line for an arrow is a way to walk as
      // well: a monster counts when its start lies in the hero's region.
      for (const auto* kind : {&layout.orcs, &layout.trolls}) {
        for (Cell m : *kind) {
          if (!region.in[m.y][m.x])
            return {false,
                    std::string(kind == &layout.orcs ? "the orc" : "the troll") + " at (" + std::to_string(m.x) +
                        ", " + std::to_string(m.y) + ") cannot be reached",
                    m};
        }
      }
      // A blow kills an orc; a troll takes an arrow.
      const int arrowsNeeded = static_cast<int>(layout.trolls.size());
      if (region.arrows < arrowsNeeded)
        return {false,
                "the monsters need " + std::to_string(arrowsNeeded) + " arrows, the reachable ones give " +
                    std::to_string(region.arrows),
                layout.trolls[region.arrows]};
      return {true, "", {}};
    }
    return {false, "unknown objective \"" + objective + "\"", {}};
  }
};

Cell DoorOf(const Layout& layout, uint64_t bit) {
  for (size_t d = 0; d < layout.doors.size(); ++d)
    if (bit == uint64_t{1} << d) return layout.doors[d];
  return {};
}

}  // namespace

std::vector<Finding> CheckMapCells(const std::string& file, const MapRows& rows) {
  std::vector<Finding> problems;
  int heroes = 0, monsters = 0;
  static const std::string kKnown = " twvrbdykamj$i!/f*pc";
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      char c = Code(rows, x, y);
      if (c == '*' && ++heroes > 1)
        problems.push_back({file, y + 1, "another hero start (\"*\"); a map needs exactly one", x + 1});
      if ((c == 'p' || c == 'c') && ++monsters == 21)
        problems.push_back({file, y + 1, "the 21st monster; at most 20 fit", x + 1});
      if (kKnown.find(c) == std::string::npos)
        problems.push_back({file, y + 1, std::string("unknown code '") + rows[y][x] + "' becomes floor", x + 1});
    }
  }
  if (heroes == 0) problems.push_back({file, 0, "no hero start (\"*\"); a map needs exactly one"});
  return problems;
}

DoorSearch SearchDoors(const MapRows& rows, const std::string& objective) {
  DoorSearch result;
  Layout layout = Survey(rows);
  if (layout.hero.x < 0) {
    result.verdict = {false, "the map has no hero start", {}};
    return result;
  }
  if (layout.doors.size() > 64) {
    result.verdict = {false, "too many doors to search", {}};
    return result;
  }
  Goal goal{rows, layout, objective};
  {
    const Cell h = layout.hero;
    if ((objective == "leave_west" && h.x == 0) || (objective == "leave_east" && h.x == kMapWidth - 1) ||
        (objective == "leave_north" && h.y == 0) || (objective == "leave_south" && h.y == kMapHeight - 1)) {
      result.verdict = {false, "the hero starts on the edge he has to leave by, so the map is won at once", h};
      return result;
    }
  }
  if (objective == "killer" && layout.orcs.empty() && layout.trolls.empty()) {
    result.verdict = {false, "a map to clear of monsters has no monsters", {}};
    return result;
  }

  // Every set of opened doors the hero can come to, in the order found: each set has
  // one door more than the one it was reached from, so they come by their door count.
  struct State {
    uint64_t opened;
    int from;  // the state it was first reached from, -1 for the start
    Verdict met;
    std::vector<int> next;
  };
  std::vector<State> states{{0, -1, {}, {}}};
  std::unordered_map<uint64_t, int> index{{0, 0}};
  for (size_t i = 0; i < states.size(); ++i) {
    if (states.size() > kMaxStates) {
      result.verdict = {false, "too many ways through the doors to search", {}};
      return result;
    }
    const uint64_t opened = states[i].opened;
    Region region = Explore(rows, layout, opened);
    const int keysHeld = region.keys - Count(opened);
    states[i].met = goal.Check(region, keysHeld);
    if (states[i].met.reason.rfind("unknown objective", 0) == 0) {
      result.verdict = states[i].met;
      return result;
    }
    if (keysHeld <= 0) continue;
    for (size_t d = 0; d < layout.doors.size(); ++d) {
      const uint64_t wider = opened | uint64_t{1} << d;
      if (wider == opened || !NextToRegion(region, layout.doors[d].x, layout.doors[d].y)) continue;
      auto [at, added] = index.try_emplace(wider, static_cast<int>(states.size()));
      if (added) states.push_back({wider, static_cast<int>(i), {}, {}});
      states[i].next.push_back(at->second);
    }
  }

  // Which states still lead to the objective, from those with the most doors open back.
  std::vector<bool> wins(states.size());
  for (size_t i = states.size(); i-- > 0;) {
    wins[i] = states[i].met.winnable;
    for (int j : states[i].next) wins[i] = wins[i] || wins[j];
  }
  if (!wins[0]) {
    result.verdict = states.back().met;  // the last state searched has the most doors open
    return result;
  }
  result.verdict = {true, "", {}};
  std::vector<bool> reported(layout.doors.size());
  for (size_t i = 0; i < states.size(); ++i) {
    if (!wins[i]) continue;
    for (int j : states[i].next) {
      if (wins[j]) continue;
      const uint64_t bit = states[j].opened ^ states[i].opened;
      const Cell door = DoorOf(layout, bit);
      const int d = layout.doorIndex[door.y][door.x];
      if (reported[d]) continue;
      reported[d] = true;
      Trap trap{door, {}};
      for (int k = static_cast<int>(i); states[k].from >= 0; k = states[k].from)
        trap.before.insert(trap.before.begin(), DoorOf(layout, states[k].opened ^ states[states[k].from].opened));
      result.traps.push_back(trap);
    }
  }
  return result;
}

Verdict SolveMap(const MapRows& rows, const std::string& objective) { return SearchDoors(rows, objective).verdict; }

std::vector<Cell> SealedCells(const MapRows& rows) {
  std::vector<Cell> sealed;
  Layout layout = Survey(rows);
  if (layout.hero.x < 0) return sealed;
  Region region = Explore(rows, layout, 0, true);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      char c = Code(rows, x, y);
      bool pickUp = c == 'k' || c == 'a' || c == 'm' || c == '$' || c == 'j';
      if ((pickUp && !region.in[y][x]) || ((c == 'y' || c == 'i') && !NextToRegion(region, x, y)))
        sealed.push_back({x, y});
    }
  }
  return sealed;
}

}  // namespace runeward::tools
