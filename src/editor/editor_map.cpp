/*
 * Holds the map being edited as one whole grid. An edit copies the current grid, changes the copy
 * and gives it to Commit, which refuses it, mends it or makes it the map and keeps the old grid
 * for undo. A refused edit therefore leaves map and history as they were. Between BeginStroke and
 * EndStroke the changes of a drag share one history step. Undo and Redo move whole grids between
 * the stacks and the map without passing Commit again.
 */
#include "editor/editor_map.h"

#include <utility>

#include "editor/map_codes.h"
#include "platform/text.h"

namespace runeward::editor {

namespace {

constexpr char kWallCode = 'w';

bool InMap(Cell c) { return c.x >= 0 && c.x < kMapWidth && c.y >= 0 && c.y < kMapHeight; }

bool IsStart(char code) { return code == kStartCode; }

std::vector<Cell> Starts(const Grid& grid) {
  std::vector<Cell> starts;
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (IsStart(grid[y][x])) starts.push_back({x, y});
    }
  }
  return starts;
}

// The cells of the area that lie on the map.
template <typename F>
void ForEachCell(const Area& area, F f) {
  for (int y = area.Top(); y <= area.Bottom(); ++y) {
    for (int x = area.Left(); x <= area.Right(); ++x) {
      if (InMap({x, y})) f(Cell{x, y});
    }
  }
}

}  // namespace

Grid EmptyGrid() {
  Grid grid;
  for (int y = 0; y < kMapHeight; ++y) {
    const bool edge = y == 0 || y == kMapHeight - 1;
    grid[y] = edge ? std::string(kMapWidth, kWallCode)
                   : kWallCode + std::string(kMapWidth - 2, kFloorCode) + kWallCode;
  }
  grid[1][1] = kStartCode;
  return grid;
}

int CountMonsters(const Grid& grid) {
  int n = 0;
  for (const std::string& row : grid) {
    for (char c : row) n += IsMonster(c) ? 1 : 0;
  }
  return n;
}

int CountCode(const Grid& grid, char code) {
  int n = 0;
  for (const std::string& row : grid) {
    for (char c : row) n += LowerChar(c) == LowerChar(code) ? 1 : 0;
  }
  return n;
}

// The grid is taken unchecked, so a map may start with too many monsters, several starts or none;
// Commit allows for that.
EditorMap::EditorMap(Grid grid) : grid_(std::move(grid)) {}

EditOutcome EditorMap::Commit(Grid next, const Cell* start) {
  EditOutcome outcome;
  const int monsters = CountMonsters(next);
  // The limit stops only edits that add to the count: a map that came in with 23 monsters can
  // still go to 22 or stay at 23, while 24 is refused.
  if (monsters > kMaxMonsters && monsters > CountMonsters(grid_)) {
    return {false, true, "No room for another monster: 20 at most"};
  }
  const std::vector<Cell> before = Starts(grid_);
  if (start) {
    // The start the edit placed is the one; every other start becomes floor.
    for (Cell c : Starts(next)) {
      if (!(c == *start)) next[c.y][c.x] = kFloorCode;
    }
    if (!before.empty() && !(before.size() == 1 && before[0] == *start)) {
      outcome.message = "The hero's start moved";
    }
  } else if (Starts(next).empty() && !before.empty()) {
    return {false, true, "The hero needs his start: place it elsewhere to move it"};
  }
  // This runs after the starts are settled, because a start taken out of column 0 leaves floor
  // there, which must then become wall. Only new floor counts: floor the map already had in that
  // column stays.
  for (int y = 0; y < kMapHeight; ++y) {
    if (next[y][0] == kFloorCode && grid_[y][0] != kFloorCode) {
      next[y][0] = kWallCode;
      outcome.message = "Column 0 takes a wall: a row cannot start with floor";
    }
  }
  // Nothing differs, so no step is recorded and redo is kept, though a message may still go back:
  // floor put on a wall in column 0 ends here.
  if (next == grid_) return outcome;

  outcome.changed = true;
  // Outside a stroke each change is pushed. Within one, only the first change pushes the grid from
  // before it, so one undo takes back the whole drag.
  if (!inStroke_ || !strokeRecorded_) {
    undo_.push_back(grid_);
    strokeRecorded_ = inStroke_;
  }
  redo_.clear();
  grid_ = std::move(next);
  return outcome;
}

EditOutcome EditorMap::Place(Cell cell, char code) {
  if (!InMap(cell)) return {};
  Grid next = grid_;
  next[cell.y][cell.x] = code;
  return Commit(std::move(next), IsStart(code) ? &cell : nullptr);
}

EditOutcome EditorMap::Fill(Cell cell, char code) {
  if (!InMap(cell)) return {};
  if (IsStart(code)) return {false, true, "There is one start only: place it with Shift 8"};
  const char from = LowerChar(grid_[cell.y][cell.x]);
  if (IsStart(from)) return Place(cell, code);
  Grid next = grid_;
  std::vector<Cell> todo{cell};
  // Cells are marked when pushed, so none is queued twice. Neighbours are matched against grid_,
  // not next, so codes already laid do not steer the spread; letter case is ignored.
  std::vector<std::vector<bool>> seen(kMapHeight, std::vector<bool>(kMapWidth, false));
  seen[cell.y][cell.x] = true;
  while (!todo.empty()) {
    const Cell c = todo.back();
    todo.pop_back();
    next[c.y][c.x] = code;
    for (Cell step : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
      const Cell n{c.x + step.x, c.y + step.y};
      if (!InMap(n) || seen[n.y][n.x] || LowerChar(grid_[n.y][n.x]) != from) continue;
      seen[n.y][n.x] = true;
      todo.push_back(n);
    }
  }
  return Commit(std::move(next), nullptr);
}

EditOutcome EditorMap::Outline(const Area& area, char code) {
  if (IsStart(code)) return {false, true, "There is one start only: place it with Shift 8"};
  Grid next = grid_;
  ForEachCell(area, [&](Cell c) {
    const bool border = c.x == area.Left() || c.x == area.Right() || c.y == area.Top() ||
                        c.y == area.Bottom();
    // Skipping the start keeps Commit from refusing the whole outline for want of one.
    if (border && !IsStart(next[c.y][c.x])) next[c.y][c.x] = code;
  });
  return Commit(std::move(next), nullptr);
}

EditOutcome EditorMap::FillArea(const Area& area, char code) {
  if (IsStart(code)) return {false, true, "There is one start only: place it with Shift 8"};
  Grid next = grid_;
  ForEachCell(area, [&](Cell c) {
    if (!IsStart(next[c.y][c.x])) next[c.y][c.x] = code;
  });
  return Commit(std::move(next), nullptr);
}

EditOutcome EditorMap::Paste(Cell cell, const Clip& clip) {
  Grid next = grid_;
  bool placedStart = false;
  Cell start;
  for (size_t dy = 0; dy < clip.size(); ++dy) {
    for (size_t dx = 0; dx < clip[dy].size(); ++dx) {
      const Cell c{cell.x + static_cast<int>(dx), cell.y + static_cast<int>(dy)};
      if (!InMap(c)) continue;
      const char code = clip[dy][dx];
      if (IsStart(next[c.y][c.x]) && !IsStart(code)) continue;  // the start stays
      next[c.y][c.x] = code;
      if (IsStart(code)) {
        // With several starts in the clip the last one read, row by row, wins; Commit turns the
        // others into floor.
        placedStart = true;
        start = c;
      }
    }
  }
  return Commit(std::move(next), placedStart ? &start : nullptr);
}

Clip EditorMap::Copy(const Area& area) const {
  Clip clip;
  for (int y = area.Top(); y <= area.Bottom(); ++y) {
    std::string row;
    for (int x = area.Left(); x <= area.Right(); ++x) {
      if (InMap({x, y})) row += grid_[y][x];
    }
    if (InMap({area.Left(), y})) clip.push_back(row);
  }
  return clip;
}

void EditorMap::BeginStroke() {
  inStroke_ = true;
  strokeRecorded_ = false;
}

EditOutcome EditorMap::PaintInStroke(Cell cell, char code) { return Place(cell, code); }

void EditorMap::EndStroke() {
  inStroke_ = false;
  strokeRecorded_ = false;
}

// The current grid goes to the redo stack first, so Redo can bring it back until the next change
// empties that stack.
bool EditorMap::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(grid_));
  grid_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool EditorMap::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(grid_));
  grid_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

}  // namespace runeward::editor
