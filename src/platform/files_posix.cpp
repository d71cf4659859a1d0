#include "platform/files_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/program_exit.h"

namespace runeward::host_files {
namespace fs = std::filesystem;

std::string ErrorName(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
    case EMFILE:
    case ENFILE:
      return "Bad file name or number";
    default:  // EACCES, EPERM, EROFS, EISDIR, EBUSY and the rest
      return "Permission denied";
  }
}

// Opens an existing file to read: one open and one status call, the checks of
// RequireExisting only once the open has failed. Only a plain file can be read: a
// directory, a device or a pipe (which could keep the game waiting for ever) is
// "Permission denied". A binary reader reads in large pieces and goes unbuffered, so
// that its bytes are read straight into place.
// Nothing when no file is there (or a directory on the way is missing).
std::FILE* TryOpenForReading(const fs::path& path, const std::string& dosPath, bool buffered) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return nullptr;
    throw FileError(ErrorName(err), dosPath);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    throw FileError("Permission denied", dosPath);
  }
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    const int err = errno;
    ::close(fd);
    throw FileError(ErrorName(err), dosPath);
  }
  if (!buffered) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// Opens for reading and writing, creating the file with length 0 when it is missing.
// A file that may only be read is opened read-only, and writing to it is refused later.
std::FILE* OpenOrCreate(const fs::path& path, const std::string& dosPath, bool& readOnly) {
  readOnly = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && ::access(path.c_str(), F_OK) == 0) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    readOnly = true;
  }
  if (fd < 0) throw FileError(ErrorName(errno), dosPath);
  std::FILE* file = ::fdopen(fd, readOnly ? "rb" : "r+b");
  if (!file) {
    const int err = errno;
    ::close(fd);
    throw FileError(ErrorName(err), dosPath);
  }
  return file;
}

// A new, empty file in the directory of target, under a name no other file has, that
// will replace target once it is complete. It takes the permissions of the file it
// replaces.
NewFile CreateBeside(const fs::path& target, const std::string& dosPath) {
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && ::access(target.c_str(), W_OK) != 0) throw FileError("Permission denied", dosPath);
  RemoveLeftovers(target);

  static std::atomic<unsigned> counter{0};
  for (;;) {
    // Built by appending: g++ 12 at -O3 warns (-Wrestrict, wrongly) about "." + string.
    std::string name = ".";
    name.append(target.filename().string()).append(".").append(std::to_string(::getpid()));
    name.append(".").append(std::to_string(counter++)).append(".tmp~");
    const fs::path path = target.parent_path() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw FileError(ErrorName(errno), dosPath);
    }
    if (replacing) (void)::fchmod(fd, old.st_mode & 07777);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
      const int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      throw FileError(ErrorName(err), dosPath);
    }
    return {file, path};
  }
}

void Discard(std::FILE* file, const fs::path& tempPath) {
  std::fclose(file);
  ::unlink(tempPath.c_str());
}

namespace {

// Makes a rename inside dir survive a crash of the machine; a failure only loses that.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

// Completes a new file and renames it over target. Until the rename the old file is
// untouched; on any failure the new file is removed and the old one stays.
void PutInPlace(std::FILE* file, const fs::path& tempPath, const fs::path& target,
                const std::string& dosPath, Durability durability) {
  const bool durable = durability == Durability::kSave;
  int err = 0;
  if (std::ferror(file)) err = EIO;
  if (!err && std::fflush(file) != 0) err = errno;
  if (!err && durable && ::fsync(::fileno(file)) != 0) err = errno;
  if (std::fclose(file) != 0 && !err) err = errno;
  if (!err && std::rename(tempPath.c_str(), target.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tempPath.c_str());
    throw FileError(err == EIO ? "Disk full" : ErrorName(err), dosPath);
  }
  if (durable) SyncDirectory(target.parent_path());
}

bool ProcessIsRunning(uint64_t pid) {
  if (pid > static_cast<uint64_t>(INT32_MAX)) return false;
  // Signal 0 only asks: a process of another user answers EPERM, and it runs too.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

uint64_t ThisProcess() { return static_cast<uint64_t>(::getpid()); }

int64_t LengthOf(std::FILE* file) {
  struct stat info {};
  if (::fstat(::fileno(file), &info) != 0) return -1;
  return info.st_size;
}

void RemoveFile(const fs::path& path, const std::string& dosPath) {
  if (::unlink(path.c_str()) != 0) throw FileError(ErrorName(errno), dosPath);
}

}  // namespace runeward::host_files
