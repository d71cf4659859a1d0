#include "platform/dos_path.h"

#include <optional>
#include <system_error>
#include <vector>

#include "platform/program_exit.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace runeward {
namespace fs = std::filesystem;

namespace {

bool SameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerChar(a[i]) != LowerChar(b[i])) return false;
  }
  return true;
}

// The name on disk inside dir that the component stands for, or nothing when dir holds
// no such name (or is not a directory at all).
std::optional<std::string> NameOnDisk(const fs::path& dir, const std::string& component) {
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(dir / PathFromUtf8(component), ec));
  // Where the system itself ignores case, that the name exists does not tell how it is
  // written on disk: the listing does.
  if (exists && !kHostNamesIgnoreCase) return component;
  std::optional<std::string> found;
  fs::directory_iterator it(dir, ec);
  if (ec) return exists ? std::optional<std::string>(component) : std::nullopt;
  for (const fs::directory_entry& entry : it) {
    std::string name = Utf8Of(entry.path().filename());
    if (name == component) return name;
    if (SameWithoutCase(name, component) && (!found || name < *found)) found = std::move(name);
  }
  // A name that matches only by the system's own rules of case (beyond ASCII).
  if (!found && exists) return component;
  return found;
}

// The components of the path with "." dropped and ".." applied.
std::vector<std::string> Components(const std::string& dosPath) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = dosPath.find('\\', start);
    const std::string component = dosPath.substr(start, end == std::string::npos ? end : end - start);
    if (component.empty()) throw FileError("Path not found", dosPath);
    if (component == "..") {
      if (parts.empty()) throw FileError("Path not found", dosPath);
      parts.pop_back();
    } else if (component != ".") {
      parts.push_back(component);
    }
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The components of a path that passes every check of ResolveDosPath.
std::vector<std::string> CheckedComponents(const std::string& dosPath) {
  if (dosPath.empty() || dosPath.find('/') != std::string::npos ||
      dosPath.find('\0') != std::string::npos) {
    throw FileError("Bad file name or number", dosPath);
  }
  if (dosPath.front() == '\\' || dosPath.find(':') != std::string::npos) {
    throw FileError("Path not found", dosPath);
  }
  std::vector<std::string> parts = Components(dosPath);
  if constexpr (kHostReservesDeviceNames) {
    for (const std::string& part : parts) {
      if (IsDeviceName(part)) throw FileError("Bad file name or number", dosPath);
    }
  }
  return parts;
}

}  // namespace

bool IsDeviceName(const std::string& component) {
  // The name counts without its extension and without blanks before the extension.
  std::string base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = LowerChar(c);
  for (const char* device : {"con", "prn", "aux", "nul", "clock$", "conin$", "conout$"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

fs::path DosPathAsWritten(const fs::path& dataDir, const std::string& dosPath) {
  fs::path result = dataDir;
  for (const std::string& component : CheckedComponents(dosPath)) result /= PathFromUtf8(component);
  return result;
}

fs::path ResolveDosPath(const fs::path& dataDir, const std::string& dosPath) {
  fs::path result = dataDir;
  bool onDisk = true;
  for (const std::string& component : CheckedComponents(dosPath)) {
    std::optional<std::string> name;
    if (onDisk) name = NameOnDisk(result, component);
    onDisk = name.has_value();
    result /= PathFromUtf8(name ? *name : component);
  }
  if (kHostChecksLinks && LeadsOutside(dataDir, result)) throw FileError("Path not found", dosPath);
  return result;
}

bool LeadsOutside(const fs::path& dataDir, const fs::path& path) {
  std::error_code ec;
  fs::path root = fs::weakly_canonical(dataDir.empty() ? fs::path(".") : dataDir, ec);
  if (ec) return false;
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return false;
  // Inside: every component of the root begins the real path.
  if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
  auto p = real.begin();
  for (const fs::path& component : root) {
    if (p == real.end() || *p != component) return true;
    ++p;
  }
  return false;
}

}  // namespace runeward
