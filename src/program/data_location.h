#pragma once
// Where a run finds the game's data when --data does not say: the data of the build it
// came from, or that of its installation. An installed copy is usually not writable, but
// the game writes into its data directory (the saved background, converted tilesets,
// high scores), so such a directory is copied into the player's own data directory and
// played there.

#include <filesystem>
#include <string>

namespace runeward {

// The installed data when the program runs from its installed place or the build's data
// is gone; the build's data otherwise.
std::filesystem::path BundledDataDir(const std::filesystem::path& buildData,
                                     const std::filesystem::path& installedData,
                                     bool runningInstalled);

// True when a file can be made in the directory (tried, not guessed from the modes).
bool CanWriteIn(const std::filesystem::path& dir);

// Copies every file of the source that the copy lacks, making the copy on the first
// start. Files already in the copy stay as they are: they may hold the player's high
// scores or converted tilesets. Returns the number of files copied; throws
// std::runtime_error naming the file that could not be copied.
int RefreshDataCopy(const std::filesystem::path& source, const std::filesystem::path& copy);

// The data directory of a run without --data: the bundled data (the installed data when
// this program is the one installed in installedBinDir), or, when that is the installed
// data or cannot be written, the player's copy of it, brought up to date first; what was
// copied is said on stderr. Throws std::runtime_error when the copy cannot be made.
//
// A program installed under another prefix than the one its build was configured with
// (a package installs under /usr) finds its data the way the installation lays it out:
// at dataFromBinDir (relative) from the directory it runs from, when that is there.
std::filesystem::path DataDirToPlay(const std::filesystem::path& buildData,
                                    const std::filesystem::path& installedData,
                                    const std::filesystem::path& installedBinDir,
                                    const std::filesystem::path& userCopy,
                                    const std::filesystem::path& dataFromBinDir = {});

// The data directory of a run without --data on Windows, where the game's data lies in
// programData beside the program: the player's copy in userCopy, brought up to date
// first, so that high scores and converted tilesets stay with the player; programData
// itself when the game is portable (userCopy is programData) or has no place for a copy.
std::filesystem::path DataDirBesideProgram(const std::filesystem::path& programData,
                                           const std::filesystem::path& userCopy);

}  // namespace runeward
