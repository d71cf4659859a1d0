/*
 * Turns what the map solver finds into findings a map maker can act on. `ReportMap` gathers cell
 * problems first, then sealed cells, then the verdict of each objective searched, and last the key
 * traps and the limits of the search. Later steps look at what earlier ones stored, so that one
 * cell or door is not reported twice for the same trouble.
 */
#include "campaign/map_checks.h"

#include <algorithm>

#include "campaign/map_solver.h"
#include "platform/text.h"

namespace runeward::tools {

namespace {

// "line:column" of a cell, as the findings count.
std::string Place(Cell cell) { return std::to_string(cell.y + 1) + ":" + std::to_string(cell.x + 1); }

const char* NameOf(char code) {
  switch (LowerChar(code)) {
    case 'k': return "key";
    case 'a': return "arrows";
    case 'm': return "magic";
    case '$': case 'j': return "treasure";
    case 'y': return "final door";
    case 'i': return "magical item";
    default: return "cell";
  }
}

// The objective in brackets has to stay the end of the message: ReportMap adds further objectives
// just before the closing bracket. Three earlier doors read "after the doors at 2:3, 4:5 and 6:7".
std::string TrapMessage(const Trap& trap, const std::string& objective) {
  std::string message = "opening this door ";
  if (trap.before.empty()) {
    message += "first";
  } else {
    message += "after the door" + std::string(trap.before.size() > 1 ? "s" : "") + " at ";
    for (size_t i = 0; i < trap.before.size(); ++i)
      message += (i == 0 ? "" : i + 1 == trap.before.size() ? " and " : ", ") + Place(trap.before[i]);
  }
  return message + " leaves no way to the objective (" + objective + ")";
}

// The bound a search stopped at, as the findings say it.
std::string Bound() { return "the search stopped after " + std::to_string(kSearchBudget) + " sets of open doors"; }

bool HasErrorAt(const std::vector<Finding>& findings, const std::string& file, Cell cell) {
  for (const Finding& f : findings)
    if (f.severity == Severity::kError && f.file == file && f.line == cell.y + 1 && f.column == cell.x + 1) return true;
  return false;
}

}  // namespace

MapReport ReportMap(const std::string& file, const MapRows& rows, const std::string& objective) {
  MapReport report;
  std::vector<Finding>& out = report.findings;
  out = CheckMapCells(file, rows);
  for (Cell cell : SealedCells(rows)) {
    const char code = LowerChar(rows[cell.y][cell.x]);
    // A sealed final door or item is an error, a sealed pick-up only a warning.
    const bool goal = code == 'y' || code == 'i';
    out.push_back({file, cell.y + 1,
                   std::string("no way leads to the ") + NameOf(code) +
                       " here, even with every door open",
                   cell.x + 1, goal ? Severity::kError : Severity::kWarning});
  }

  // A custom map is played for the objective the player picks.
  const bool custom = objective.empty();
  std::vector<std::string> choices{objective};
  if (custom) choices = {"killer", "item", "final_door"};
  std::string reasons, unsearched;
  bool any = false, unproven = false;
  std::vector<Finding> traps;
  for (const std::string& choice : choices) {
    DoorSearch search = SearchDoors(rows, choice);
    const Verdict& verdict = search.verdict;
    report.verdicts.emplace_back(choice, verdict);
    unproven |= verdict.unproven;
    if (!verdict.winnable) {
      reasons += (reasons.empty() ? "" : "; ") + (custom ? choice + ": " : "") + verdict.reason;
      // These reasons wait for the summary after the loop: another objective of a custom map may
      // still be winnable, and a search that stopped early proves no error.
      if (custom || verdict.unproven) continue;
      // A negative x means the verdict has no cell to point at, so the finding is about the whole
      // file. Otherwise it is left out where the cell already has an error, such as a sealed item.
      if (verdict.cell.x < 0)
        out.push_back({file, 0, "the objective (" + objective + ") cannot be met: " + verdict.reason});
      else if (!HasErrorAt(out, file, verdict.cell))
        out.push_back({file, verdict.cell.y + 1, "the objective (" + objective + ") cannot be met: " + verdict.reason,
                       verdict.cell.x + 1});
      continue;
    }
    any = true;
    if (search.trapsUnsearched) unsearched += (unsearched.empty() ? "" : ", ") + choice;
    // A door that traps the hero for more than one objective is said once, naming them all.
    for (const Trap& trap : search.traps) {
      // Traps are matched by their door alone, so the doors opened before it stay those of the
      // first objective that found the trap.
      auto same = std::find_if(traps.begin(), traps.end(), [&](const Finding& f) {
        return f.line == trap.door.y + 1 && f.column == trap.door.x + 1;
      });
      if (same == traps.end()) {
        traps.push_back({file, trap.door.y + 1, TrapMessage(trap, choice), trap.door.x + 1, Severity::kWarning});
      } else {
        // Inserting before the last character turns "(killer)" into "(killer, item)".
        same->message.insert(same->message.size() - 1, ", " + choice);
      }
    }
  }
  // One unfinished search is enough to make this a warning, even if the other objectives of a
  // custom map are proved lost.
  if (!any && unproven) {
    out.push_back({file, 0,
                   std::string(custom ? "cannot prove that any objective can be met: " : "cannot prove that the objective (" +
                                                                                        objective + ") can be met: ") +
                       reasons,
                   0, Severity::kWarning});
  } else if (!any && custom) {
    // Only custom maps need this; a fixed objective proved lost was reported inside the loop.
    out.push_back({file, 0, "no objective can be met: " + reasons});
  }
  out.insert(out.end(), traps.begin(), traps.end());
  if (!unsearched.empty())
    out.push_back({file, 0,
                   "cannot prove that no order of opening doors shuts the hero out (" + unsearched + "): " + Bound(),
                   0, Severity::kWarning});
  return report;
}

std::vector<Finding> CheckMap(const std::string& file, const MapRows& rows, const std::string& objective) {
  return ReportMap(file, rows, objective).findings;
}

}  // namespace runeward::tools
