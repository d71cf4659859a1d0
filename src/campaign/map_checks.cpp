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

void AddSearch(const std::string& file, const DoorSearch& search, const std::string& objective,
               std::vector<Finding>& out) {
  for (const Trap& trap : search.traps)
    out.push_back({file, trap.door.y + 1, TrapMessage(trap, objective), trap.door.x + 1, Severity::kWarning});
}

bool HasErrorAt(const std::vector<Finding>& findings, const std::string& file, Cell cell) {
  for (const Finding& f : findings)
    if (f.severity == Severity::kError && f.file == file && f.line == cell.y + 1 && f.column == cell.x + 1) return true;
  return false;
}

}  // namespace

std::vector<Finding> CheckMap(const std::string& file, const MapRows& rows, const std::string& objective) {
  std::vector<Finding> out = CheckMapCells(file, rows);
  for (Cell cell : SealedCells(rows)) {
    const char code = LowerChar(rows[cell.y][cell.x]);
    const bool goal = code == 'y' || code == 'i';
    out.push_back({file, cell.y + 1,
                   std::string("no way leads to the ") + NameOf(code) +
                       " here, even with every door open",
                   cell.x + 1, goal ? Severity::kError : Severity::kWarning});
  }

  if (!objective.empty()) {
    DoorSearch search = SearchDoors(rows, objective);
    const Verdict& verdict = search.verdict;
    if (!verdict.winnable) {
      if (verdict.cell.x < 0)
        out.push_back({file, 0, "the objective (" + objective + ") cannot be met: " + verdict.reason});
      else if (!HasErrorAt(out, file, verdict.cell))
        out.push_back({file, verdict.cell.y + 1, "the objective (" + objective + ") cannot be met: " + verdict.reason,
                       verdict.cell.x + 1});
    }
    AddSearch(file, search, objective, out);
    return out;
  }

  // A custom map: the player picks the objective. A door that traps the hero for more
  // than one of them is said once, naming them all.
  std::string reasons;
  bool any = false;
  std::vector<Finding> traps;
  for (const char* choice : {"killer", "item", "final_door"}) {
    DoorSearch search = SearchDoors(rows, choice);
    if (!search.verdict.winnable) {
      reasons += std::string(reasons.empty() ? "" : "; ") + choice + ": " + search.verdict.reason;
      continue;
    }
    any = true;
    for (const Trap& trap : search.traps) {
      auto same = std::find_if(traps.begin(), traps.end(), [&](const Finding& f) {
        return f.line == trap.door.y + 1 && f.column == trap.door.x + 1;
      });
      if (same == traps.end()) {
        traps.push_back({file, trap.door.y + 1, TrapMessage(trap, choice), trap.door.x + 1, Severity::kWarning});
      } else {
        same->message.insert(same->message.size() - 1, std::string(", ") + choice);
      }
    }
  }
  if (!any) out.push_back({file, 0, "no objective can be met: " + reasons});
  out.insert(out.end(), traps.begin(), traps.end());
  return out;
}

}  // namespace runeward::tools
