#include "editor/map_findings.h"

#include <cstdio>

#include "check/map_solver.h"

namespace runeward::editor {

namespace {

// The cell a checker message names as "(x, y)", if it names one.
std::optional<Cell> CellInMessage(const std::string& message) {
  const size_t open = message.find(" at (");
  if (open == std::string::npos) return std::nullopt;
  int x = 0, y = 0;
  if (std::sscanf(message.c_str() + open, " at (%d, %d)", &x, &y) != 2) return std::nullopt;
  if (x < 0 || x >= kMapWidth || y < 0 || y >= kMapHeight) return std::nullopt;
  return Cell{x, y};
}

std::optional<Cell> FirstCell(const Grid& grid, char code) {
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (grid[y][x] == code || grid[y][x] == code - 'a' + 'A') return Cell{x, y};
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<MapFinding> FindProblems(const std::string& file, const Grid& grid,
                                     const std::string& objective) {
  tools::MapRows rows;
  for (int y = 0; y < kMapHeight; ++y) rows[y] = grid[y];
  std::vector<MapFinding> findings;
  for (const tools::Finding& f : tools::CheckMapCells(file, rows)) {
    findings.push_back({f.message, CellInMessage(f.message), true});
  }
  const tools::Verdict verdict = tools::SolveMap(rows, objective);
  if (!verdict.winnable) {
    std::optional<Cell> goal;
    if (objective == "item") goal = FirstCell(grid, 'i');
    if (objective == "final_door") goal = FirstCell(grid, 'y');
    findings.push_back({verdict.reason, goal, true});
  }

  const int keys = CountCode(grid, 'k');
  const int doors = CountCode(grid, 'd') + CountCode(grid, 'y');
  if (keys < doors) {
    findings.push_back({std::to_string(keys) + " keys for " + std::to_string(doors) +
                            " doors: some doors stay shut",
                        FirstCell(grid, 'd'), false});
  }
  return findings;
}

}  // namespace runeward::editor
