#include "platform/files_host.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
// Linux opens a path beneath a directory in one call (5.6 on); elsewhere (the browser's
// file system) every open takes the slower check.
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(SYS_openat2)
#define RUNEWARD_OPEN_BENEATH 1
#include <linux/openat2.h>
#endif

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/dos_path.h"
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

Root::Root(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

Root::~Root() {
  if (dirFd_ >= 0) ::close(dirFd_);
}

namespace {

// A file opened to read and closed again however the reading ends.
struct OpenFd {
  int fd;
  ~OpenFd() {
    if (fd >= 0) ::close(fd);
  }
};

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

#ifdef RUNEWARD_OPEN_BENEATH
// Opens path below the directory dirFd in one call that also refuses every way out of
// it (a link to an absolute path included, even one that leads back in); EXDEV says so.
int OpenBeneath(int dirFd, const fs::path& relative) {
  struct open_how how {};
  how.flags = kReadFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how));
}
#endif

// Reads until `into` is full or the file ends; the bytes read.
size_t ReadFully(int fd, std::span<uint8_t> into, const std::string& dosPath) {
  size_t got = 0;
  while (got < into.size()) {
    const ssize_t n = ::read(fd, into.data() + got, into.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(ErrorName(errno), dosPath);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

}  // namespace

// One open (that also keeps to the data directory), the checks of RequireExisting only
// once it has failed. -1 when no file is there (or a directory on the way is missing).
int Root::OpenFile(const fs::path& path, const std::string& dosPath) {
  if (path.native() != openedPath_.native()) {
    openedRelative_ = path.lexically_relative(dataDir_);
    openedPath_ = path;
  }
  const fs::path& relative = openedRelative_;
  // (Unused in the browser, whose file system has no links.)
  [[maybe_unused]] const bool below = !relative.empty() && *relative.begin() != "..";
  int fd = -1;
  bool opened = false;  // fd is the answer, a failure included
#ifdef RUNEWARD_OPEN_BENEATH
  if (dirFd_ == -2) dirFd_ = ::open(dataDir_.empty() ? "." : dataDir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ >= 0 && below) {
    fd = OpenBeneath(dirFd_, relative);
    opened = fd >= 0 || (errno != EXDEV && errno != ENOSYS && errno != ELOOP);
    if (fd < 0 && errno == ENOSYS) {
      ::close(dirFd_);
      dirFd_ = -1;  // a system without it: the slower check below from now on
    }
  }
#endif
  if (!opened) {
#ifndef __EMSCRIPTEN__
    // A link on the way: followed only when it stays inside. (The browser's file system
    // holds only what the page put there, and no link.)
    if (!below || LeadsOutside(dataDir_, path)) throw FileError("Path not found", dosPath);
#endif
    fd = ::open(path.c_str(), kReadFlags);
  }
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR) return -1;
    throw FileError(ErrorName(err), dosPath);
  }
  return fd;
}

// Opens an existing file to read. Only a plain file can be read: a directory, a device
// or a pipe (which could keep the game waiting for ever) is "Permission denied". A binary
// reader reads in large pieces and goes unbuffered, so that its bytes are read straight
// into place. Nothing when no file is there (or a directory on the way is missing).
std::FILE* Root::TryOpenForReading(const fs::path& path, const std::string& dosPath, bool buffered) {
  const int fd = OpenFile(path, dosPath);
  if (fd < 0) return nullptr;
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

// open, fstat, read, read, close: the file's length is known before anything is read.
std::optional<size_t> Root::ReadParts(const fs::path& path, const std::string& dosPath, std::span<uint8_t> head,
                       const std::function<std::span<uint8_t>(int64_t, size_t)>& body) {
  OpenFd file{OpenFile(path, dosPath)};
  if (file.fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) throw FileError("Permission denied", dosPath);
  const size_t got = ReadFully(file.fd, head, dosPath);
  const std::span<uint8_t> rest = body(info.st_size, got);
  return rest.empty() ? 0 : ReadFully(file.fd, rest, dosPath);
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
#ifdef __EMSCRIPTEN__
  // Emscripten's file system keeps a file that a rename replaces in its table of names,
  // so that once the new file is deleted the old one is found again, with its old bytes
  // (a campaign's place, forgotten at its end, came back). The old file goes first: the
  // page runs nothing between the two, and saves the files only after the game yields.
  if (!err) ::unlink(target.c_str());
#endif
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
