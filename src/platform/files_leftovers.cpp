// The new files that killed saves left beside the files they were to replace: a save
// writes ".NAME.PID.N.tmp~" and renames it over NAME, so a game killed before the
// rename leaves it behind. The next save of NAME removes those whose game is gone, and so
// does the next start of the game for those of its data directory.

#include <string>
#include <system_error>

#include "platform/files_host.h"

namespace runeward::host_files {
namespace fs = std::filesystem;

namespace {

using Native = fs::path::string_type;

// The process number in a leftover's name (".NAME.PID.N.tmp~"), or 0 when the name is
// not of that form.
uint64_t ProcessOfLeftover(const Native& name) {
  static const Native kEnd = fs::path(".tmp~").native();
  if (name.size() <= kEnd.size() + 1 || name[0] != '.' ||
      name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
    return 0;
  }
  // From the end: the counter N, then the process number, each after a dot.
  size_t end = name.size() - kEnd.size();
  uint64_t numbers[2] = {0, 0};
  for (uint64_t& number : numbers) {
    size_t digits = 0;
    uint64_t weight = 1;
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9' && digits < 19) {
      number += weight * static_cast<uint64_t>(name[end - 1] - '0');
      weight *= 10;
      --end;
      ++digits;
    }
    if (digits == 0 || end < 2 || name[end - 1] != '.') return 0;
    --end;
  }
  return numbers[1];
}

// Removes the leftovers in dir whose names begin with prefix (any, when it is empty).
void RemoveLeftoversIn(const fs::path& dir, const Native& prefix) {
  const uint64_t self = ThisProcess();
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    const Native name = entry.path().filename().native();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const uint64_t pid = ProcessOfLeftover(name);
    if (pid == 0 || pid == self || ProcessIsRunning(pid)) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

}  // namespace

void RemoveLeftovers(const fs::path& target) {
  RemoveLeftoversIn(target.parent_path(),
                    fs::path(".").native() + target.filename().native() + fs::path(".").native());
}

void RemoveAllLeftovers(const fs::path& dataDir) {
  RemoveLeftoversIn(dataDir, {});
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dataDir, ec)) {
    std::error_code ignored;
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) RemoveLeftoversIn(entry.path(), {});
  }
}

}  // namespace runeward::host_files
