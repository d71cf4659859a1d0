#pragma once
// The host's side of the file services: opening, creating, replacing and removing the
// files behind the channels, one implementation for each system (files_posix.cpp,
// files_windows.cpp). Every failure is a FileError naming the DOS error and the path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace runeward::host_files {

// The DOS error that stands for a failed C library call (its errno).
std::string ErrorName(int err);

// The data directory, from which the files of the game are opened to read. A path that
// leads out of it through a link (a link to /etc/passwd, a linked campaign directory)
// is "Path not found", as a ".." above it is; a link that stays inside is followed.
class Root {
 public:
  explicit Root(std::filesystem::path dataDir);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  // Opens an existing plain file of the data directory (a path that begins with it) to
  // read; nothing when no file is there (or a directory on the way is missing). A
  // directory, a device or a pipe is "Permission denied". An unbuffered reader reads
  // straight into place.
  std::FILE* TryOpenForReading(const std::filesystem::path& path, const std::string& dosPath,
                               bool buffered);

  // Reads a whole file at once, with as few calls to the system as a plain read takes:
  // `head` is filled first (fewer bytes from a short file), then `body` is given the
  // file's length and the bytes of the head that were read, and says where the rest
  // goes; as many bytes as it has room for are read into it. Gives the bytes read into
  // the body; nothing when no file is there, as TryOpenForReading. Whatever `body`
  // throws closes the file.
  std::optional<size_t> ReadParts(const std::filesystem::path& path, const std::string& dosPath,
                   std::span<uint8_t> head,
                   const std::function<std::span<uint8_t>(int64_t length, size_t got)>& body);

 private:
  int OpenFile(const std::filesystem::path& path, const std::string& dosPath);

  std::filesystem::path dataDir_;
  int dirFd_ = -2;
  // The last path opened and its part below the data directory.
  std::filesystem::path openedPath_;
  std::filesystem::path openedRelative_;  // the directory held open (-1: cannot be, -2: not yet tried)
};

// Opens for reading and writing, creating the file with length 0 when it is missing. A
// file that may only be read is opened read-only, and readOnly says so.
std::FILE* OpenOrCreate(const std::filesystem::path& path, const std::string& dosPath,
                        bool& readOnly);

struct NewFile {
  std::FILE* file = nullptr;
  std::filesystem::path path;
};

// A new, empty file in the directory of target, under a name no other file has, that
// will replace target once it is complete. The new files of earlier saves of target that
// were never put in place (their game was killed) are removed first.
NewFile CreateBeside(const std::filesystem::path& target, const std::string& dosPath);

// Removes the new files of target (".NAME.PID.N.tmp~" beside it) left by saves of games
// that no longer run. Those of this game and of any other game still running are kept:
// they may be a save under way. A file that cannot be removed is left; nothing fails.
void RemoveLeftovers(const std::filesystem::path& target);
// The same for every file of the data directory and of its folders (not below them: the
// game saves nothing deeper), as the game starts.
void RemoveAllLeftovers(const std::filesystem::path& dataDir);

// Whether a process of that number runs on this machine; a number the system cannot
// tell about counts as running.
bool ProcessIsRunning(uint64_t pid);
// This process's number, as the names of its new files hold it.
uint64_t ThisProcess();

// How a new file is completed. A save of the player's (a table, a map, a setting) is
// flushed to the disk before it replaces the old file, so that a crash of the machine
// leaves one of the two whole. A work file that the game makes again whenever it needs
// it (the play screen's background) is only renamed over the old one: a reader still
// never sees it half-written.
enum class Durability { kSave, kWorkFile };

// Closes and removes a new file that will not be put in place.
void Discard(std::FILE* file, const std::filesystem::path& tempPath);

// Completes a new file, flushed to the disk, and puts it in place of target in one step.
// Until then the old file is untouched; on any failure the new file is removed and the
// old one stays.
void PutInPlace(std::FILE* file, const std::filesystem::path& tempPath,
                const std::filesystem::path& target, const std::string& dosPath,
                Durability durability = Durability::kSave);

// The length of an open file in bytes; -1 with errno set when the system cannot tell.
int64_t LengthOf(std::FILE* file);

// Removes a file that exists.
void RemoveFile(const std::filesystem::path& path, const std::string& dosPath);

}  // namespace runeward::host_files
