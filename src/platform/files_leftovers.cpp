// The new files that killed saves left beside the files they were to replace: a save
// writes ".NAME.PID.N.tmp~" and renames it over NAME, so a game killed before the
// rename leaves it behind. The next save of NAME removes those whose game is gone.

#include <string>
#include <system_error>

#include "platform/files_host.h"

namespace runeward::host_files {
namespace fs = std::filesystem;

namespace {

using Native = fs::path::string_type;

// The process number in a leftover's name ("PID.N.tmp~" after the prefix), or 0 when the
// rest of the name is not of that form.
uint64_t ProcessOfLeftover(const Native& rest) {
  static const Native kEnd = fs::path(".tmp~").native();
  if (rest.size() <= kEnd.size() || rest.compare(rest.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
    return 0;
  }
  const Native middle = rest.substr(0, rest.size() - kEnd.size());
  const size_t dot = middle.find('.');
  if (dot == 0 || dot == Native::npos || dot + 1 == middle.size() || dot > 19) return 0;
  uint64_t pid = 0;
  for (size_t i = 0; i < middle.size(); ++i) {
    if (i == dot) continue;
    if (middle[i] < '0' || middle[i] > '9') return 0;
    if (i < dot) pid = pid * 10 + static_cast<uint64_t>(middle[i] - '0');
  }
  return pid;
}

}  // namespace

void RemoveLeftovers(const fs::path& target) {
  const Native prefix = fs::path(".").native() + target.filename().native() + fs::path(".").native();
  const uint64_t self = ThisProcess();
  std::error_code ec;
  fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    const Native name = entry.path().filename().native();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const uint64_t pid = ProcessOfLeftover(name.substr(prefix.size()));
    if (pid == 0 || pid == self || ProcessIsRunning(pid)) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

}  // namespace runeward::host_files
