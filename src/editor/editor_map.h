#pragma once
// The map being edited: 15 rows of 30 codes, the edits the editor makes on it and their
// history. Every edit keeps the map one the game can play: at most 20 monsters, one hero
// start, and no floor at the start of a row (the game's reader drops a row's leading
// blanks, which would shift the row). An edit that would break that is refused whole,
// or, for floor in column 0, puts a wall there instead; the outcome says which.

#include <array>
#include <string>
#include <vector>

#include "state/map_grid.h"

namespace runeward::editor {

using Grid = std::array<std::string, kMapHeight>;  // each row kMapWidth codes

struct Cell {
  int x = 0, y = 0;
  bool operator==(const Cell&) const = default;
};

// A rectangle of cells, corners included, in any order.
struct Area {
  Cell a, b;
  int Left() const { return a.x < b.x ? a.x : b.x; }
  int Right() const { return a.x < b.x ? b.x : a.x; }
  int Top() const { return a.y < b.y ? a.y : b.y; }
  int Bottom() const { return a.y < b.y ? b.y : a.y; }
  bool Contains(Cell c) const {
    return c.x >= Left() && c.x <= Right() && c.y >= Top() && c.y <= Bottom();
  }
};

// Rows of codes copied out of the map (all of one width).
using Clip = std::vector<std::string>;

struct EditOutcome {
  bool changed = false;
  bool refused = false;
  std::string message;  // for the banner; empty when there is nothing to say
};

inline constexpr int kMaxMonsters = 20;

// A map with a wall round it and the hero's start inside.
Grid EmptyGrid();
int CountMonsters(const Grid& grid);
int CountCode(const Grid& grid, char code);  // any case

class EditorMap {
 public:
  explicit EditorMap(Grid grid = EmptyGrid());

  const Grid& grid() const { return grid_; }
  char At(int x, int y) const { return grid_[y][x]; }

  // Places one code; '*' moves the hero's start there.
  EditOutcome Place(Cell cell, char code);
  // Puts the code on the connected area of the cell's code (four ways round).
  EditOutcome Fill(Cell cell, char code);
  // The code along the area's border.
  EditOutcome Outline(const Area& area, char code);
  // The code on every cell of the area.
  EditOutcome FillArea(const Area& area, char code);
  // The clip with its top-left corner on the cell, cut at the map's edges; a start in
  // the clip moves the hero's start.
  EditOutcome Paste(Cell cell, const Clip& clip);
  Clip Copy(const Area& area) const;

  // A drag of the mouse: every cell painted between BeginStroke and EndStroke is one
  // step of the history.
  void BeginStroke();
  EditOutcome PaintInStroke(Cell cell, char code);
  void EndStroke();

  bool Undo();
  bool Redo();
  size_t UndoSteps() const { return undo_.size(); }
  size_t RedoSteps() const { return redo_.size(); }

 private:
  // Checks the changed grid, makes it the map's and records the step; `start` is where
  // a start placed by the edit lies, if it placed one.
  EditOutcome Commit(Grid next, const Cell* start);

  Grid grid_;
  std::vector<Grid> undo_;
  std::vector<Grid> redo_;
  bool inStroke_ = false;
  bool strokeRecorded_ = false;
};

}  // namespace runeward::editor
