/*
 * Settles which directory a run plays its data from, and fills the player's copy where one is
 * needed. DataDirToPlay finds out whether the program runs from an installation, lets
 * BundledDataDir pick the source, and returns that source or the copy that RefreshDataCopy has
 * brought up to date. DataDirBesideProgram does the same with a single source. The directory
 * lookups here take a file error as "not there" and go on to another choice, but a failed copy
 * throws.
 */
#include "program/data_location.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "program/program_start.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace fs = std::filesystem;

fs::path BundledDataDir(const fs::path& buildData, const fs::path& installedData,
                        bool runningInstalled) {
  std::error_code error;
  if (runningInstalled && fs::is_directory(installedData, error)) return installedData;
  if (fs::is_directory(buildData, error)) return buildData;
  // This directory need not exist; DataDirToPlay checks the result before using it.
  return installedData;
}

bool CanWriteIn(const fs::path& dir) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return false;
  // The process id keeps two runs that test the same directory at once from sharing a probe file.
  fs::path probe = dir / (".runeward-write-test-" + std::to_string(::getpid()));
  {
    std::ofstream out(probe, std::ios::binary);
    if (!out) return false;
    out.put('\0');
    if (!out) {
      out.close();
      fs::remove(probe, error);
      return false;
    }
  }
  fs::remove(probe, error);
  return true;
}

int RefreshDataCopy(const fs::path& source, const fs::path& copy) {
  std::error_code error;
  if (!fs::is_directory(source, error)) {
    throw std::runtime_error("the game's data is missing: " + Utf8Of(source));
  }
  // The result is not looked at, because it is also false for a directory that already exists;
  // only error tells of a failure.
  fs::create_directories(copy, error);
  if (error) throw std::runtime_error("cannot make " + Utf8Of(copy) + ": " + error.message());
  int copied = 0;
  // A failing increment also ends the loop, so error has to be checked once more behind it, or a
  // half-read source would pass for a full copy.
  for (auto it = fs::recursive_directory_iterator(source, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::path target = copy / fs::relative(it->path(), source);
    // The iterator gives a directory before what is in it, so the target's parent is there when a
    // file is copied.
    if (it->is_directory()) {
      fs::create_directories(target, error);
    } else if (it->is_regular_file() && !fs::exists(target)) {
      fs::copy_file(it->path(), target, error);
      // Installed files may be read-only; the copy is the player's to change.
      if (!error) {
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, error);
        ++copied;
      }
    }
    if (error) {
      throw std::runtime_error("cannot copy the game's data to " + Utf8Of(target) + ": " +
                               error.message());
    }
  }
  if (error) {
    throw std::runtime_error("cannot read the game's data in " + Utf8Of(source) + ": " +
                             error.message());
  }
  return copied;
}

fs::path DataDirToPlay(const fs::path& buildData, const fs::path& configuredData,
                       const fs::path& installedBinDir, const fs::path& userCopy,
                       const fs::path& dataFromBinDir) {
  std::error_code error;
  const fs::path selfDir = ExecutableDir();
  // equivalent compares the directories themselves, not their spelling, so a symbolic link to the
  // installed place counts as that place. It reports an error when they cannot be compared, which
  // the next line takes as not installed.
  bool runningInstalled = !selfDir.empty() && fs::equivalent(selfDir, installedBinDir, error);
  runningInstalled = runningInstalled && !error;
  fs::path installedData = configuredData;
  if (!runningInstalled && !selfDir.empty() && !dataFromBinDir.empty()) {
    // For example, /opt/game/bin with ../share/data gives /opt/game/share/data.
    const fs::path beside = (selfDir / dataFromBinDir).lexically_normal();
    if (fs::is_directory(beside, error)) {
      installedData = beside;
      runningInstalled = true;
    }
  }
  fs::path bundled = BundledDataDir(buildData, installedData, runningInstalled);
  if (!fs::is_directory(bundled, error)) {
    // Nothing to copy from: a copy made earlier still plays; else the game reports what
    // it misses.
    return !userCopy.empty() && fs::is_directory(userCopy, error) ? userCopy : bundled;
  }
  // The installed data belongs to the system, whoever may write there (root does): it is
  // always played in the player's copy, so that playing leaves nothing in it. The
  // build's data is played in place.
  if (userCopy.empty() || (bundled != installedData && CanWriteIn(bundled))) return bundled;
  int copied = RefreshDataCopy(bundled, userCopy);
  if (copied > 0) {
    std::cerr << "runeward: copied " << copied << " file(s) of " << Utf8Of(bundled) << " to "
              << Utf8Of(userCopy) << " to play there\n";
  }
  return userCopy;
}

fs::path DataDirBesideProgram(const fs::path& programData, const fs::path& userCopy) {
  std::error_code error;
  // When both paths name the same directory there is nothing to copy, and the data is played in
  // place.
  if (userCopy.empty() || fs::equivalent(programData, userCopy, error)) return programData;
  if (!fs::is_directory(programData, error)) {
    return fs::is_directory(userCopy, error) ? userCopy : programData;
  }
  const int copied = RefreshDataCopy(programData, userCopy);
  if (copied > 0) {
    std::cerr << "runeward: copied " << copied << " file(s) of the game's data to "
              << Utf8Of(userCopy) << " to play there\n";
  }
  return userCopy;
}

}  // namespace runeward
