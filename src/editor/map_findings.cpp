/*
 * Gathers findings for the editor's list from three sources: the map checker on the grid being
 * edited, the files and objective that the map's section names, and the campaign script on disk.
 * The three functions share no state and change nothing they are given; each returns a fresh list,
 * empty when there is nothing to report. Only FindProblems can tie a finding to a cell.
 */
#include "editor/map_findings.h"

#include "campaign/map_checks.h"
#include <algorithm>
#include "platform/text.h"
#include "screens/map_background.h"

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

namespace runeward::editor {

std::vector<MapFinding> SectionFindings(Files& files, const std::string& directory, const GameState& section) {
  std::vector<MapFinding> findings;
  // Reports either an empty name or a named file that is not there, never both. Names lose their
  // trailing blanks first, since a padded name would match no file.
  const auto missing = [&](const std::string& what, const std::string& name, const char* ext) {
    const std::string base = WithoutTrailingBlanks(name);
    if (base.empty()) {
      findings.push_back({"The section names no " + what, std::nullopt, true});
    } else if (files.FileExists(directory + "\\" + base + ext) == 0) {
      findings.push_back({"The folder has no " + what + " " + base + ext, std::nullopt, true});
    }
  };
  const std::string tileset = WithoutTrailingBlanks(section.tilesetName);
  // Either a .bsp or a .bmp will do for the tileset: the .bmp is looked for only when there is no
  // .bsp, and the message then names the .bmp.
  if (files.FileExists(directory + "\\" + tileset + ".bsp") == 0) missing("tileset", section.tilesetName, ".bmp");
  missing("picture of a won map", section.screenWon, ".bsp");
  missing("picture of a lost map", section.screenLost, ".bsp");
  // The map picture is optional, so an empty name is passed over here instead of being reported.
  // The extension passed is empty because MapPictureFile gives the file's whole name.
  if (!WithoutTrailingBlanks(section.mapPicture).empty())
    missing("map picture", MapPictureFile(WithoutTrailingBlanks(section.mapPicture)), "");
  if (std::find(tools::kObjectives.begin(), tools::kObjectives.end(), section.objective) == tools::kObjectives.end())
    findings.push_back({"The objective " + section.objective + " is none the game knows", std::nullopt, true});
  return findings;
}

std::vector<MapFinding> ScriptFindings(Files& files, const std::string& directory) {
  const std::string script = directory + "\\local.dat";
  std::vector<MapFinding> findings;
  if (files.FileExists(script) == 0) return findings;
  std::vector<tools::Finding> found;
  // Parsed for its findings alone; the sections it returns are dropped.
  tools::ParseCampaignScript(files, script, found);
  for (const tools::Finding& f : found) {
    // The script's line goes into the text, as the cell can only point into the map.
    findings.push_back({"local.dat:" + std::to_string(f.line) + ": " + f.message, std::nullopt,
                        f.severity == tools::Severity::kError});
  }
  return findings;
}

}  // namespace runeward::editor
