#include "campaign/map_solver.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "state/map_grid.h"
#include "platform/text.h"

namespace runeward::tools {

namespace {

constexpr int kCells = kMapWidth * kMapHeight;

char Code(const MapRows& rows, int x, int y) {
  return LowerChar(rows[y][x]);
}

bool Inside(int x, int y) { return x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight; }

bool OnEdge(int x, int y) { return x == 0 || y == 0 || x == kMapWidth - 1 || y == kMapHeight - 1; }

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

// Whether the hero walks over a cell without opening anything.
bool Walkable(Kind kind) { return kind == Kind::kFloor || kind == Kind::kPickUp || kind == Kind::kKey; }

const std::array<Cell, 4> kSteps = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

bool NextTo(const MapRows& rows, int x, int y, char code) {
  for (Cell s : kSteps) {
    if (Inside(x + s.x, y + s.y) && Code(rows, x + s.x, y + s.y) == code) return true;
  }
  return false;
}

struct Layout {
  Cell hero;
  std::vector<Cell> doors;
  std::vector<Cell> orcs, trolls, items, finalDoors;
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
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (Code(rows, x, y) == 'i') layout.items.push_back({x, y});
      if (Code(rows, x, y) == 'y') layout.finalDoors.push_back({x, y});
    }
  }
  return layout;
}

// Everything the hero can reach with a given set of opened doors (or with every door
// open), taking every key and pick-up on the way (taking one never closes a way).
struct Region {
  std::bitset<kCells> in;
  int keys = 0;
  int arrows = 0;
  bool Has(int x, int y) const { return in[y * kMapWidth + x]; }
  void Add(int x, int y) { in[y * kMapWidth + x] = true; }
};

Region Explore(const MapRows& rows, const Layout& layout, bool everyDoor) {
  Region region;
  std::vector<Cell> stack{layout.hero};
  region.Add(layout.hero.x, layout.hero.y);
  while (!stack.empty()) {
    Cell p = stack.back();
    stack.pop_back();
    char c = Code(rows, p.x, p.y);
    if (c == 'k') ++region.keys;
    if (c == 'a') region.arrows += 3;
    for (Cell s : kSteps) {
      int x = p.x + s.x, y = p.y + s.y;
      if (!Inside(x, y) || region.Has(x, y)) continue;
      Kind kind = KindOf(Code(rows, x, y));
      if (!Walkable(kind) && !(kind == Kind::kDoor && everyDoor)) continue;
      region.Add(x, y);
      stack.push_back({x, y});
    }
  }
  return region;
}

bool NextToRegion(const Region& region, int x, int y) {
  for (Cell s : kSteps) {
    int nx = x + s.x, ny = y + s.y;
    if (Inside(nx, ny) && region.Has(nx, ny)) return true;
  }
  return false;
}

int Count(uint64_t bits) {
  int n = 0;
  for (; bits; bits &= bits - 1) ++n;
  return n;
}

bool KnownObjective(const std::string& objective) {
  for (const char* known : kObjectives)
    if (objective == known) return true;
  return false;
}

struct Goal {
  const MapRows& rows;
  const Layout& layout;
  std::string objective;

  // Whether the objective is met in this region. With no key in hand it is met for good:
  // every wider region meets it too, whatever keys are left.
  bool Met(const Region& region, int keysHeld) const {
    // The magical item, and the final door with a key in hand, win any map.
    for (Cell c : layout.items)
      if (NextToRegion(region, c.x, c.y)) return true;
    if (keysHeld > 0) {
      for (Cell c : layout.finalDoors)
        if (NextToRegion(region, c.x, c.y)) return true;
    }
    auto edge = [&](bool column, int at) {
      for (int i = 0; i < (column ? kMapHeight : kMapWidth); ++i)
        if (column ? region.Has(at, i) : region.Has(i, at)) return true;
      return false;
    };
    if (objective == "leave_west") return edge(true, 0);
    if (objective == "leave_east") return edge(true, kMapWidth - 1);
    if (objective == "leave_north") return edge(false, 0);
    if (objective == "leave_south") return edge(false, kMapHeight - 1);
    if (objective == "killer") {
      for (const auto* kind : {&layout.orcs, &layout.trolls})
        for (Cell m : *kind)
          if (!region.Has(m.x, m.y)) return false;
      return region.arrows >= static_cast<int>(layout.trolls.size());
    }
    return false;
  }

  // Why the objective is not met in this region, and where.
  Verdict WhyNot(const Region& region) const {
    auto edge = [&](auto onEdge, const char* side) -> Verdict {
      // The cell of the edge nearest to where the hero can walk.
      Cell nearest;
      int best = 1 << 30;
      for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) {
          if (!onEdge(x, y)) continue;
          for (int ry = 0; ry < kMapHeight; ++ry)
            for (int rx = 0; rx < kMapWidth; ++rx)
              if (region.Has(rx, ry) && std::abs(rx - x) + std::abs(ry - y) < best) {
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
      const std::vector<Cell>& wanted = objective == "item" ? layout.items : layout.finalDoors;
      if (wanted.empty())
        return {false, objective == "item" ? "the map has no magical item" : "the map has no final door", {}};
      if (objective == "item") return {false, "the magical item cannot be reached", wanted.front()};
      Cell inReach;
      for (Cell c : wanted) {
        if (NextToRegion(region, c.x, c.y)) {
          inReach = c;
          break;
        }
      }
      return {false, "the final door cannot be reached with a key in hand",
              inReach.x >= 0 ? inReach : wanted.front()};
    }
    // "killer". Monsters start on open cells, so an open line for an arrow is a way to
    // walk as well: a monster counts when its start lies in the hero's region.
    for (const auto* kind : {&layout.orcs, &layout.trolls}) {
      for (Cell m : *kind) {
        if (!region.Has(m.x, m.y))
          return {false,
                  std::string(kind == &layout.orcs ? "the orc" : "the troll") + " at (" + std::to_string(m.x) + ", " +
                      std::to_string(m.y) + ") cannot be reached",
                  m};
      }
    }
    // A blow kills an orc; a troll takes an arrow.
    const int arrowsNeeded = static_cast<int>(layout.trolls.size());
    return {false,
            "the monsters need " + std::to_string(arrowsNeeded) + " arrows, the reachable ones give " +
                std::to_string(region.arrows),
            layout.trolls[region.arrows]};
  }
};

// A place the hero can come to: the doors opened so far and the region they give.
struct State {
  uint64_t opened = 0;
  Region region;
  int KeysHeld() const { return region.keys - Count(opened); }
};

// What opening one more door gives, and what that says about the opening.
struct Opening {
  State state;
  // Nothing the new cells hold or touch can matter (no key, arrows, monster, edge, item
  // or final door, no other door): the opening only spends a key.
  bool useless = true;
  // A key lies beyond and no other door leads to the new cells: the opening pays for
  // itself and can never be wrong (nothing else gets the hero those keys).
  bool free = false;
};

// Closets: doors with nothing behind them but a dead end that holds only keys (or
// nothing), touching no other door, edge, item, final door, arrows or monster. Such a
// door leads on to nothing, so closets holding as many keys are alike: a set of open
// doors is known by its other doors and by how many closets of each kind it holds open.
struct Closets {
  std::vector<int> kind;               // per door: the keys behind it, -1 for no closet
  std::vector<std::vector<uint64_t>> firstOfKind;  // [keys][n]: the first n closets of that kind
  uint64_t all = 0;

  Closets(const MapRows& rows, const Layout& layout) : kind(layout.doors.size(), -1) {
    // The places walkable without a door, each with what matters about it.
    struct Place {
      bool hero = false, matters = false;
      int keys = 0;
      std::vector<int> doors;
    };
    std::vector<Place> places;
    std::array<int, kCells> placeOf;
    placeOf.fill(-1);
    for (int y = 0; y < kMapHeight; ++y) {
      for (int x = 0; x < kMapWidth; ++x) {
        if (placeOf[y * kMapWidth + x] >= 0 || !Walkable(KindOf(Code(rows, x, y)))) continue;
        Place place;
        const int id = static_cast<int>(places.size());
        std::vector<Cell> stack{{x, y}};
        placeOf[y * kMapWidth + x] = id;
        while (!stack.empty()) {
          const Cell p = stack.back();
          stack.pop_back();
          const char c = Code(rows, p.x, p.y);
          place.hero |= p == layout.hero;
          place.keys += c == 'k';
          place.matters |= c == 'a' || c == 'p' || c == 'c' || OnEdge(p.x, p.y) || NextTo(rows, p.x, p.y, 'i') ||
                           NextTo(rows, p.x, p.y, 'y');
          for (Cell step : kSteps) {
            const int nx = p.x + step.x, ny = p.y + step.y;
            if (!Inside(nx, ny)) continue;
            const int door = layout.doorIndex[ny][nx];
            if (door >= 0 && std::find(place.doors.begin(), place.doors.end(), door) == place.doors.end())
              place.doors.push_back(door);
            if (placeOf[ny * kMapWidth + nx] >= 0 || !Walkable(KindOf(Code(rows, nx, ny)))) continue;
            placeOf[ny * kMapWidth + nx] = id;
            stack.push_back({nx, ny});
          }
        }
        places.push_back(place);
      }
    }
    for (size_t d = 0; d < layout.doors.size(); ++d) {
      const Cell door = layout.doors[d];
      if (OnEdge(door.x, door.y) || NextTo(rows, door.x, door.y, 'i') || NextTo(rows, door.x, door.y, 'y') ||
          NextTo(rows, door.x, door.y, 'd'))
        continue;
      std::vector<int> around;
      for (Cell step : kSteps) {
        const int id = placeOf[(door.y + step.y) * kMapWidth + door.x + step.x];
        if (id >= 0 && std::find(around.begin(), around.end(), id) == around.end()) around.push_back(id);
      }
      int ways = 0, keys = 0;
      for (int id : around) {
        const Place& place = places[id];
        if (place.hero || place.matters || place.doors.size() != 1) {
          ++ways;
        } else {
          keys += place.keys;
        }
      }
      if (ways > 1) continue;
      kind[d] = keys;
      all |= uint64_t{1} << d;
      if (firstOfKind.size() <= static_cast<size_t>(keys)) firstOfKind.resize(keys + 1, {0});
      firstOfKind[keys].push_back(firstOfKind[keys].back() | uint64_t{1} << d);
    }
  }

  // The set of open doors that stands for all the sets alike to `opened`.
  uint64_t Canonical(uint64_t opened) const {
    if (!(opened & all)) return opened;
    uint64_t canonical = opened & ~all;
    for (const std::vector<uint64_t>& first : firstOfKind) {
      if (first.size() > 1) canonical |= first[Count(opened & first.back())];
    }
    return canonical;
  }
};

struct Search {
  const MapRows& rows;
  const Layout& layout;
  const Goal& goal;
  size_t budget;  // sets of open doors left to look at
  Closets closets{rows, layout};
  std::unordered_map<uint64_t, int> outcome = {};  // canonical open doors -> kWon or kLost

  enum { kLost = 0, kWon = 1, kUnknown = 2 };

  bool Frontier(const State& s, size_t d) const {
    const Cell door = layout.doors[d];
    return !(s.opened >> d & 1) && NextToRegion(s.region, door.x, door.y);
  }

  Opening Open(const State& from, size_t d) const {
    Opening o{from};
    o.state.opened |= uint64_t{1} << d;
    std::vector<Cell> stack{layout.doors[d]};
    o.state.region.Add(layout.doors[d].x, layout.doors[d].y);
    int gained = 0;
    bool touchesDoor = false;
    while (!stack.empty()) {
      const Cell p = stack.back();
      stack.pop_back();
      const char c = Code(rows, p.x, p.y);
      if (c == 'k') ++gained;
      if (c == 'a') o.state.region.arrows += 3;
      if (c == 'k' || c == 'a' || c == 'p' || c == 'c' || OnEdge(p.x, p.y) || NextTo(rows, p.x, p.y, 'i') ||
          NextTo(rows, p.x, p.y, 'y'))
        o.useless = false;
      for (Cell s : kSteps) {
        const int x = p.x + s.x, y = p.y + s.y;
        if (!Inside(x, y) || o.state.region.Has(x, y)) continue;
        const Kind kind = KindOf(Code(rows, x, y));
        if (kind == Kind::kDoor) {
          o.useless = false;
          touchesDoor = true;
        }
        if (!Walkable(kind)) continue;
        o.state.region.Add(x, y);
        stack.push_back({x, y});
      }
    }
    o.state.region.keys += gained;
    o.free = gained > 0 && !touchesDoor;
    return o;
  }

  // Of every set of open doors the hero can come to, the last in the order they are
  // found, one door more at a time: it has the most doors open, so it says best why the
  // objective stays out of reach. Past a few thousand sets, the last found by then.
  State LastOfAll(const State& start) const {
    size_t left = 5000;
    std::vector<State> found{start};
    std::unordered_map<uint64_t, bool> seen{{start.opened, true}};
    for (size_t i = 0; i < found.size(); ++i) {
      if (found[i].KeysHeld() <= 0) continue;
      for (size_t d = 0; d < layout.doors.size(); ++d) {
        if (!Frontier(found[i], d)) continue;
        if (left-- == 0) return found.back();
        State next = Open(found[i], d).state;
        if (seen.emplace(next.opened, true).second) found.push_back(next);
      }
    }
    return found.back();
  }

  // Whether the objective can be met from `s`. Doors that pay for themselves are opened
  // at once and doors that only spend a key are left shut: neither changes the answer.
  int Outcome(State s) {
    const uint64_t asked = closets.Canonical(s.opened);
    if (auto known = outcome.find(asked); known != outcome.end()) return known->second;
    for (bool widened = true; widened;) {
      if (goal.Met(s.region, s.KeysHeld())) return outcome[asked] = kWon;
      widened = false;
      if (s.KeysHeld() <= 0) break;
      for (size_t d = 0; d < layout.doors.size() && !widened; ++d) {
        if (!Frontier(s, d)) continue;
        Opening o = Open(s, d);
        if (o.free) {
          s = o.state;
          widened = true;
        }
      }
    }
    const uint64_t wider = closets.Canonical(s.opened);
    if (wider != asked) {
      if (auto known = outcome.find(wider); known != outcome.end()) return outcome[asked] = known->second;
    }
    int result = kLost;
    if (s.KeysHeld() > 0) {
      for (size_t d = 0; d < layout.doors.size() && result != kWon; ++d) {
        if (!Frontier(s, d)) continue;
        if (budget == 0) return kUnknown;
        --budget;
        Opening o = Open(s, d);
        if (o.useless) continue;
        const int next = Outcome(o.state);
        if (next == kWon || result == kLost) result = next;
      }
    }
    if (result == kUnknown) return result;
    outcome[wider] = result;
    return outcome[asked] = result;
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

DoorSearch SearchDoors(const MapRows& rows, const std::string& objective, bool withTraps, size_t budget) {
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
  if (!KnownObjective(objective)) {
    result.verdict = {false, "unknown objective \"" + objective + "\"", {}};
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

  Search search{rows, layout, goal, budget};
  State start;
  start.region = Explore(rows, layout, false);
  // Not even with every door open and a key in hand: lost, whatever the order.
  const int won = goal.Met(Explore(rows, layout, true), 1) ? search.Outcome(start) : int{Search::kLost};
  if (won == Search::kUnknown) {
    result.verdict = {false, "the search stopped after " + std::to_string(budget) + " sets of open doors", {}};
    result.verdict.unproven = true;
    return result;
  }
  if (won == Search::kLost) {
    const State last = search.LastOfAll(start);
    result.verdict = goal.WhyNot(last.region);
    return result;
  }
  result.verdict = {true, "", {}};
  if (!withTraps) return result;

  // Key traps: every set of opened doors the hero can come to while he can still win, in
  // the order found (each set has one door more than the one it was first reached from,
  // so they come by their door count), and the doors that take a winning set to a lost one.
  // Below a set whose objective is met for good, or that holds a key more than the doors
  // left to open, every set wins.
  struct Step {
    State state;
    int from;  // the set it was first reached from, -1 for the start
  };
  std::vector<Step> steps{{start, -1}};
  std::unordered_map<uint64_t, int> index{{0, 0}};
  std::vector<bool> reported(layout.doors.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const State s = steps[i].state;
    const int keys = s.KeysHeld();
    if (keys <= 0 || goal.Met(s.region, 0) || keys > static_cast<int>(layout.doors.size()) - Count(s.opened)) continue;
    for (size_t d = 0; d < layout.doors.size(); ++d) {
      if (!search.Frontier(s, d)) continue;
      const State next = search.Open(s, d).state;
      const uint64_t canonical = search.closets.Canonical(next.opened);
      if (index.count(canonical)) continue;
      if (search.budget == 0) {
        result.trapsUnsearched = true;
        return result;
      }
      --search.budget;
      const int outcome = search.Outcome(next);
      if (outcome == Search::kUnknown) {
        result.trapsUnsearched = true;
        return result;
      }
      if (outcome == Search::kWon) {
        index.emplace(canonical, static_cast<int>(steps.size()));
        steps.push_back({next, static_cast<int>(i)});
        continue;
      }
      std::vector<Cell> before;
      for (int k = static_cast<int>(i); steps[k].from >= 0; k = steps[k].from)
        before.insert(before.begin(), DoorOf(layout, steps[k].state.opened ^ steps[steps[k].from].state.opened));
      if (!reported[d]) result.traps.push_back({layout.doors[d], before});
      reported[d] = true;
      // A closet like this one opened on the way traps the hero as well, opened last
      // in its place.
      const int kind = search.closets.kind[d];
      for (size_t g = 0; g < layout.doors.size() && kind >= 0; ++g) {
        if (reported[g] || search.closets.kind[g] != kind || !(s.opened >> g & 1)) continue;
        reported[g] = true;
        Trap trap{layout.doors[g], {}};
        for (Cell c : before)
          if (!(c == layout.doors[g])) trap.before.push_back(c);
        trap.before.push_back(layout.doors[d]);
        result.traps.push_back(trap);
      }
    }
  }
  return result;
}

Verdict SolveMap(const MapRows& rows, const std::string& objective) {
  return SearchDoors(rows, objective, false).verdict;
}

std::vector<Cell> SealedCells(const MapRows& rows) {
  std::vector<Cell> sealed;
  Layout layout = Survey(rows);
  if (layout.hero.x < 0) return sealed;
  Region region = Explore(rows, layout, true);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      char c = Code(rows, x, y);
      bool pickUp = c == 'k' || c == 'a' || c == 'm' || c == '$' || c == 'j';
      if ((pickUp && !region.Has(x, y)) || ((c == 'y' || c == 'i') && !NextToRegion(region, x, y)))
        sealed.push_back({x, y});
    }
  }
  return sealed;
}

}  // namespace runeward::tools
