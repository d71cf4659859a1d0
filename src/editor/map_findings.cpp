#include "editor/map_findings.h"

#include "campaign/map_checks.h"

namespace runeward::editor {

std::vector<MapFinding> FindProblems(const std::string& file, const Grid& grid,
                                     const std::string& objective) {
  tools::MapRows rows;
  for (int y = 0; y < kMapHeight; ++y) rows[y] = grid[y];
  std::vector<MapFinding> findings;
  for (const tools::Finding& f : tools::CheckMap(file, rows, objective)) {
    MapFinding finding{f.message, std::nullopt, f.severity == tools::Severity::kError};
    // The checker counts lines and columns from 1.
    if (f.line >= 1 && f.line <= kMapHeight && f.column >= 1 && f.column <= kMapWidth) {
      finding.cell = Cell{f.column - 1, f.line - 1};
    }
    findings.push_back(std::move(finding));
  }
  return findings;
}

}  // namespace runeward::editor
