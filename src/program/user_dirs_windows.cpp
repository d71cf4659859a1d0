// The player's folders as Windows names them.
#include "program/user_dirs.h"

#include "platform/windows_api.h"
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <system_error>

#include "program/program_start.h"

namespace runeward {

namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  // The shell allocates this string and the caller must free it, even after a failure;
  // CoTaskMemFree accepts null.
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path))) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

UserDirs UserDirsOfThisProcess() {
  const std::filesystem::path programDir = ExecutableDir();
  std::error_code error;
  // With the error_code overload a failed check yields false instead of throwing, and the game
  // counts as not portable.
  const bool portable =
      !programDir.empty() && std::filesystem::is_regular_file(programDir / kPortableMarker, error);
  // Returning before KnownFolder runs matters: its KF_FLAG_CREATE could create system folders a
  // portable game never uses.
  if (portable) return WindowsUserDirs({}, {}, programDir, true);
  return WindowsUserDirs(KnownFolder(FOLDERID_RoamingAppData), KnownFolder(FOLDERID_Pictures),
                         programDir, false);
}

}  // namespace runeward
