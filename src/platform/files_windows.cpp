// The file services on Windows: every name goes to the system as wide characters, files
// are opened in binary mode (no line end is ever changed), and a save is flushed to the
// disk and moved over the old file in one step.
#include "platform/files_host.h"

#include "platform/windows_api.h"
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <atomic>
#include <memory>
#include <cerrno>
#include <string>

#include "platform/program_exit.h"

namespace runeward::host_files {
namespace fs = std::filesystem;

namespace {

// The DOS error that stands for a failed Windows call (its GetLastError).
std::string SystemErrorName(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return "Path not found";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "Disk full";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Bad file name or number";
    default:  // ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION, ERROR_WRITE_PROTECT and the rest
      return "Permission denied";
  }
}

// A C stream over a handle that Windows opened; the stream owns the handle from then on.
std::FILE* StreamOf(HANDLE handle, int flags, const char* mode, const std::string& dosPath) {
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    throw FileError("Bad file name or number", dosPath);
  }
  std::FILE* file = ::_fdopen(fd, mode);
  if (!file) {
    const int err = errno;
    ::_close(fd);
    throw FileError(ErrorName(err), dosPath);
  }
  return file;
}

HANDLE HandleOf(std::FILE* file) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
}

// Other programs may read, and a save may replace, a file the game holds open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::string ErrorName(int err) {
  switch (err) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case ENOSPC:
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
    case EMFILE:
    case ENFILE:
    case EBADF:
      return "Bad file name or number";
    default:
      return "Permission denied";
  }
}

Root::Root(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

Root::~Root() = default;

int Root::OpenFile(const fs::path&, const std::string&) { return -1; }  // not used here

// Links are not followed out of the data directory's check here: making one on Windows
// takes an administrator (or developer mode).
std::FILE* Root::TryOpenForReading(const fs::path& path, const std::string& dosPath, bool buffered) {
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return nullptr;
    throw FileError(SystemErrorName(err), dosPath);
  }
  // Only a file on a disk can be read: a console, a device or a pipe could keep the game
  // waiting for ever. (A directory cannot be opened this way at all.)
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    throw FileError("Permission denied", dosPath);
  }
  std::FILE* file = StreamOf(handle, _O_RDONLY, "rb", dosPath);
  if (!buffered) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

std::FILE* OpenOrCreate(const fs::path& path, const std::string& dosPath, bool& readOnly) {
  readOnly = false;
  HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    readOnly = handle != INVALID_HANDLE_VALUE;
    if (!readOnly) ::SetLastError(ERROR_ACCESS_DENIED);
  }
  if (handle == INVALID_HANDLE_VALUE) throw FileError(SystemErrorName(::GetLastError()), dosPath);
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    throw FileError("Permission denied", dosPath);
  }
  return readOnly ? StreamOf(handle, _O_RDONLY, "rb", dosPath) : StreamOf(handle, _O_RDWR, "r+b", dosPath);
}

NewFile CreateBeside(const fs::path& target, const std::string& dosPath) {
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    throw FileError("Permission denied", dosPath);
  }
  RemoveLeftovers(target);
  static std::atomic<unsigned> counter{0};
  for (;;) {
    const std::wstring name = L"." + target.filename().wstring() + L"." +
                              std::to_wstring(::_getpid()) + L"." + std::to_wstring(counter++) +
                              L".tmp~";
    const fs::path path = target.parent_path() / name;
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
      throw FileError(SystemErrorName(err), dosPath);
    }
    return {StreamOf(handle, _O_WRONLY, "wb", dosPath), path};
  }
}

void Discard(std::FILE* file, const fs::path& tempPath) {
  std::fclose(file);
  ::DeleteFileW(tempPath.c_str());
}

void PutInPlace(std::FILE* file, const fs::path& tempPath, const fs::path& target,
                const std::string& dosPath, Durability durability) {
  const bool durable = durability == Durability::kSave;
  std::string failure;
  if (std::ferror(file)) failure = "Disk full";
  if (failure.empty() && std::fflush(file) != 0) failure = ErrorName(errno);
  if (failure.empty() && durable && !::FlushFileBuffers(HandleOf(file))) {
    failure = SystemErrorName(::GetLastError());
  }
  if (std::fclose(file) != 0 && failure.empty()) failure = ErrorName(errno);
  // C's rename fails on Windows when the target exists; this replaces it, and returns
  // only once the move is on the disk. Another program that reads the old file just then
  // (a virus scanner, an indexer, a backup) keeps it from being replaced for a moment, so
  // the move is tried again for up to a second.
  for (int attempt = 0; failure.empty(); ++attempt) {
    if (::MoveFileExW(tempPath.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0))) {
      break;
    }
    const DWORD err = ::GetLastError();
    if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || attempt == 40) {
      failure = SystemErrorName(err);
    } else {
      ::Sleep(25);
    }
  }
  if (!failure.empty()) {
    ::DeleteFileW(tempPath.c_str());
    throw FileError(failure, dosPath);
  }
}

bool ProcessIsRunning(uint64_t pid) {
  if (pid > 0xFFFFFFFFu) return false;
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // no such process
  DWORD code = 0;
  const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

uint64_t ThisProcess() { return static_cast<uint64_t>(::_getpid()); }

std::optional<size_t> Root::ReadParts(const fs::path& path, const std::string& dosPath,
                                      std::span<uint8_t> head,
                                      const std::function<std::span<uint8_t>(int64_t, size_t)>& body) {
  std::FILE* opened = TryOpenForReading(path, dosPath, false);
  if (!opened) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
  const int64_t length = LengthOf(file.get());
  if (length < 0) throw FileError(ErrorName(errno), dosPath);
  auto read = [&](std::span<uint8_t> into) {
    const size_t got = into.empty() ? 0 : std::fread(into.data(), 1, into.size(), file.get());
    if (std::ferror(file.get())) throw FileError(ErrorName(errno), dosPath);
    return got;
  };
  const size_t got = read(head);
  return read(body(length, got));
}

int64_t LengthOf(std::FILE* file) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(HandleOf(file), &size)) {
    errno = EBADF;
    return -1;
  }
  return size.QuadPart;
}

void RemoveFile(const fs::path& path, const std::string& dosPath) {
  if (!::DeleteFileW(path.c_str())) throw FileError(SystemErrorName(::GetLastError()), dosPath);
}

}  // namespace runeward::host_files
