/*
 * Maps DOS paths to files under dataDir_ and keeps the open ones in channels_, keyed by channel
 * number. Opens to read try the name as written through root_ and then fall back on
 * ResolveDosPath; operations that write, delete or test a file go straight to ResolveDosPath. Byte
 * operations fetch their channel through GetBytes, and on a writable stream they reposition before
 * they read or write. Write-text channels and whole-file writes fill a new file that PutInPlace
 * swaps in, so the change shows under the real name only then. Where afterChange is called, it
 * comes after the steps that report a failure.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <utility>

#include "platform/files_host.h"
#include "platform/program_exit.h"

namespace runeward {
namespace fs = std::filesystem;
using host_files::ErrorName;

namespace {

// The error_code overload gives false when the system cannot tell, so a failed lookup counts as no
// directory instead of throwing a filesystem_error past callers that report FileError.
bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A file that must already exist: "File not found" when its directory holds no such
// name, "Path not found" when the directory itself is missing, and a directory is not
// a file that can be opened.
void RequireExisting(const fs::path& path, const std::string& dosPath) {
  if (!Exists(path)) {
    throw FileError(IsDirectory(path.parent_path()) ? "File not found" : "Path not found", dosPath);
  }
  if (IsDirectory(path)) throw FileError("Permission denied", dosPath);
}

// A file that may be created: its directory must exist, and it must not be a directory.
void RequireCreatable(const fs::path& path, const std::string& dosPath) {
  if (!IsDirectory(path.parent_path())) throw FileError("Path not found", dosPath);
  if (IsDirectory(path)) throw FileError("Permission denied", dosPath);
}

// The file of a DOS path, opened to read: under its name as written when it is there,
// else as ResolveDosPath finds it without regard to case.
std::FILE* OpenForReading(host_files::Root& root, const fs::path& dataDir, const std::string& dosPath,
                          bool buffered) {
  if (std::FILE* file = root.TryOpenForReading(DosPathAsWritten(dataDir, dosPath), dosPath, buffered)) {
    return file;
  }
  const fs::path path = ResolveDosPath(dataDir, dosPath);
  if (std::FILE* file = root.TryOpenForReading(path, dosPath, buffered)) return file;
  // Neither name opened, so this picks the error to report. If the path passes after all, say
  // because the file appeared since the attempt, the throw below still ends the call, and the
  // caller never gets a null stream.
  RequireExisting(path, dosPath);
  throw FileError("File not found", dosPath);
}

void CheckChannelNumber(int channel, const std::string& dosPath) {
  if (channel < 1 || channel > kMaxChannel) throw FileError("Bad file name or number", dosPath);
}

}  // namespace

// dataDir_ is declared before root_ and so is initialized first; root_ is built from the member
// because the parameter has been moved from by then.
Files::Files(fs::path dataDir)
    : dataDir_(std::move(dataDir)), root_(std::make_unique<host_files::Root>(dataDir_)) {}

Files::~Files() { CloseAll(); }

void Files::Open(int channel, const std::string& dosPath, OpenMode mode) {
  CheckChannelNumber(channel, dosPath);
  // Refused before any file is touched: going on would open or create a file that emplace, which
  // keeps an existing entry, would not take.
  if (IsOpen(channel)) throw FileError("Bad file name or number", dosPath);
  if (mode == OpenMode::kReadText) {
    Channel opened;
    opened.dosPath = dosPath;
    opened.mode = mode;
    opened.file = OpenForReading(*root_, dataDir_, dosPath, true);
    opened.readOnly = true;
    channels_.emplace(channel, std::move(opened));
    return;
  }
  const fs::path path = ResolveDosPath(dataDir_, dosPath);

  Channel opened;
  opened.dosPath = dosPath;
  opened.mode = mode;
  switch (mode) {
    case OpenMode::kReadText:  // opened above
      break;
    case OpenMode::kWriteText: {
      RequireCreatable(path, dosPath);
      host_files::NewFile created = host_files::CreateBeside(path, dosPath);
      opened.file = created.file;
      opened.tempPath = std::move(created.path);
      opened.target = path;
      break;
    }
    case OpenMode::kRandomAccess:
    case OpenMode::kBinary:
      RequireCreatable(path, dosPath);
      // OpenOrCreate sets readOnly when the file may only be read; WriteBytes then refuses the
      // channel, and Close does not report a change.
      opened.file = host_files::OpenOrCreate(path, dosPath, opened.readOnly);
      break;
  }
  channels_.emplace(channel, std::move(opened));
}

void Files::OpenBinaryForReading(int channel, const std::string& dosPath) {
  CheckChannelNumber(channel, dosPath);
  if (IsOpen(channel)) throw FileError("Bad file name or number", dosPath);
  Channel opened;
  opened.dosPath = dosPath;
  opened.mode = OpenMode::kBinary;
  opened.readOnly = true;
  opened.file = OpenForReading(*root_, dataDir_, dosPath, false);
  channels_.emplace(channel, std::move(opened));
}

void Files::Close(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  // The entry leaves the map before the file is completed, so the number is free again even if
  // PutInPlace throws, and CloseAll cannot touch the same stream a second time.
  Channel closing = std::move(it->second);
  channels_.erase(it);
  if (closing.mode == OpenMode::kWriteText) {
    host_files::PutInPlace(closing.file, closing.tempPath, closing.target, closing.dosPath);
  } else {
    // Binary writes are flushed as they are made, so closing loses nothing more.
    std::fclose(closing.file);
  }
  // Goes by how the channel was opened, not by what was written: a writable binary channel that
  // was only read also counts as a change.
  if (!closing.readOnly && afterChange) afterChange();
}

void Files::CloseAll() {
  for (auto& [number, channel] : channels_) {
    if (channel.mode == OpenMode::kWriteText) {
      host_files::Discard(channel.file, channel.tempPath);
    } else {
      std::fclose(channel.file);
    }
  }
  channels_.clear();
}

bool Files::IsOpen(int channel) const { return channels_.count(channel) != 0; }

// The reference points into a std::map, so it stays valid while other channels open and close,
// until this channel itself is closed.
Files::Channel& Files::Get(int channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) throw FileError("Bad file name or number", "#" + std::to_string(channel));
  return it->second;
}

Files::Channel& Files::GetIn(int channel, OpenMode mode) {
  Channel& open = Get(channel);
  if (open.mode != mode) Fail("Bad file name or number", channel);
  return open;
}

Files::Channel& Files::GetBytes(int channel) {
  Channel& open = Get(channel);
  if (open.mode != OpenMode::kBinary && open.mode != OpenMode::kRandomAccess) {
    Fail("Bad file name or number", channel);
  }
  return open;
}

void Files::Fail(const std::string& name, int channel) {
  auto it = channels_.find(channel);
  throw FileError(name, it == channels_.end() ? "#" + std::to_string(channel) : it->second.dosPath);
}

std::vector<uint8_t> Files::ReadBytes(int channel, size_t count) {
  // A large count is cut to what the file holds, so that it costs no more memory than
  // the file; the reads the game makes are smaller than this and skip asking.
  constexpr size_t kAskBeyond = size_t{1} << 20;
  size_t room = count;
  if (count > kAskBeyond) {
    std::FILE* file = GetBytes(channel).file;
    if (std::fseek(file, 0, SEEK_CUR) != 0) Fail(ErrorName(errno), channel);
    const long position = std::ftell(file);
    const int32_t length = FileLength(channel);
    // With a count of 2,000,000, a length of 1,500,000 and a position of 1,000,000, room becomes
    // 500,000. At or past the end it is 0, which also keeps the subtraction from going negative.
    room = std::min(count, position < length ? static_cast<size_t>(length - position) : 0);
  }
  std::vector<uint8_t> bytes(room);
  // Small counts are not checked against the length, so the read may give less than room;
  // shrinking to the number read drops the unused zero bytes at the tail.
  bytes.resize(ReadBytesInto(channel, bytes));
  return bytes;
}

size_t Files::ReadBytesInto(int channel, std::span<uint8_t> bytes) {
  Channel& open = GetBytes(channel);
  // Seeking to where we are is what lets a read follow a write on the same stream; a
  // channel that cannot be written has no write to follow.
  if (!open.readOnly && std::fseek(open.file, 0, SEEK_CUR) != 0) Fail(ErrorName(errno), channel);
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), open.file);
  // A short read alone is not an error, since that is how the end of the file shows; only the
  // stream's error flag makes the call fail.
  if (std::ferror(open.file)) Fail(ErrorName(errno), channel);
  return got;
}

std::vector<uint8_t> Files::ReadBytesAt(int channel, int32_t position, size_t count) {
  std::FILE* file = GetBytes(channel).file;
  if (position < 1) Fail("Illegal function call", channel);
  // Position 1 is byte 0 of the file, so a position of 0 would become offset -1 without the check
  // above. ReadBytes then goes on from the place set here.
  if (std::fseek(file, static_cast<long>(position) - 1, SEEK_SET) != 0) Fail(ErrorName(errno), channel);
  return ReadBytes(channel, count);
}

void Files::WriteBytes(int channel, std::span<const uint8_t> bytes) {
  Channel& open = GetBytes(channel);
  if (open.readOnly) Fail("Permission denied", channel);
  // The counterpart of the seek in ReadBytesInto: C wants a repositioning between a read and a
  // following write on one stream, and moving by 0 does that in place.
  if (std::fseek(open.file, 0, SEEK_CUR) != 0) Fail(ErrorName(errno), channel);
  if (std::fwrite(bytes.data(), 1, bytes.size(), open.file) != bytes.size() ||
      std::fflush(open.file) != 0) {
    Fail(ErrorName(errno), channel);
  }
}

int32_t Files::FileLength(int channel) {
  Channel& open = Get(channel);
  // Flushed first so that text still in the stream's buffer is part of the length.
  if (!open.readOnly && std::fflush(open.file) != 0) Fail(ErrorName(errno), channel);
  const int64_t length = host_files::LengthOf(open.file);
  if (length < 0) Fail(ErrorName(errno), channel);
  return length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length);
}

// Opens no channel, but the NextFreeChannel call throws when all 255 are taken, as a reader
// needing its own would. ReadParts gives an optional, so 0 body bytes still means the file was
// found and does not set off the second lookup.
size_t Files::ReadInParts(const std::string& dosPath, std::span<uint8_t> head,
                          const std::function<std::span<uint8_t>(int64_t, size_t)>& body) {
  (void)NextFreeChannel();
  // Only the path as written is cached. The one from ResolveDosPath below is looked up anew each
  // time, since a search without regard to case depends on what the directory holds.
  if (readPath_.empty() || dosPath != readDosPath_) {
    readPath_ = DosPathAsWritten(dataDir_, dosPath);
    readDosPath_ = dosPath;
  }
  if (auto got = root_->ReadParts(readPath_, dosPath, head, body)) return *got;
  const fs::path path = ResolveDosPath(dataDir_, dosPath);
  if (auto got = root_->ReadParts(path, dosPath, head, body)) return *got;
  RequireExisting(path, dosPath);
  throw FileError("File not found", dosPath);
}

void Files::WriteWholeFile(const std::string& dosPath, std::span<const uint8_t> bytes) {
  Replace(dosPath, bytes, true);
}

void Files::WriteWorkFile(const std::string& dosPath, std::span<const uint8_t> bytes) {
  Replace(dosPath, bytes, false);
}

void Files::Replace(const std::string& dosPath, std::span<const uint8_t> bytes, bool durable) {
  const fs::path target = ResolveDosPath(dataDir_, dosPath);
  RequireCreatable(target, dosPath);
  host_files::NewFile created = host_files::CreateBeside(target, dosPath);
  if (std::fwrite(bytes.data(), 1, bytes.size(), created.file) != bytes.size()) {
    // Kept before Discard, whose own calls may overwrite errno.
    const int err = errno;
    host_files::Discard(created.file, created.path);
    throw FileError(ErrorName(err), dosPath);
  }
  // PutInPlace removes the new file itself when it fails, so nothing is left to clean up here, and
  // its throw skips afterChange.
  host_files::PutInPlace(created.file, created.path, target, dosPath,
                         durable ? host_files::Durability::kSave : host_files::Durability::kWorkFile);
  if (afterChange) afterChange();
}

void Files::DeleteFile(const std::string& dosPath) {
  const fs::path path = ResolveDosPath(dataDir_, dosPath);
  // Only files are deleted; a directory of that name is not a file that exists.
  if (!Exists(path) || IsDirectory(path)) {
    throw FileError(IsDirectory(path.parent_path()) ? "File not found" : "Path not found", dosPath);
  }
  host_files::RemoveFile(path, dosPath);
  if (afterChange) afterChange();
}

void Files::RemoveLeftovers() const { host_files::RemoveAllLeftovers(dataDir_); }

int Files::NextFreeChannel() const {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    if (!IsOpen(channel)) return channel;
  }
  throw FileError("Bad file name or number", "");
}

int Files::FileExists(const std::string& dosPath) const {
  const fs::path path = ResolveDosPath(dataDir_, dosPath);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  const auto length = fs::file_size(path, ec);
  // file_size gives the largest value of its type when it fails, so ec is tested too; length alone
  // would turn a failed query into 1.
  return !ec && length > 0 ? 1 : 0;
}

}  // namespace runeward
