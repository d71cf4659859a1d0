/*
 * Tracks one replacement through file_, which is set while the new file is being written and null
 * once a commit or a failed write has ended the work. Writes go to the new file, Commit hands it
 * to host_files::PutInPlace, and the destructor discards it if neither end was reached. A
 * FileError from the host layer leaves here as a std::runtime_error.
 */
#include "platform/file_replacement.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/files_host.h"
#include "platform/program_exit.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

[[noreturn]] void CannotWrite(const std::filesystem::path& target, const std::string& reason) {
  throw std::runtime_error("cannot write " + Utf8Of(target) + ": " + reason);
}

}  // namespace

FileReplacement::FileReplacement(std::filesystem::path target) : target_(std::move(target)) {
  std::error_code ec;
  if (std::filesystem::is_directory(target_, ec)) CannotWrite(target_, "it is a directory");
  try {
    host_files::NewFile created = host_files::CreateBeside(target_, Utf8Of(target_));
    file_ = created.file;
    tempPath_ = std::move(created.path);
  } catch (const FileError& e) {
    CannotWrite(target_, e.name());
  }
}

FileReplacement::~FileReplacement() {
  if (file_) host_files::Discard(file_, tempPath_);
}

// Clearing file_ after the discard keeps the destructor from closing the stream twice, and makes
// later calls fail as already closed.
void FileReplacement::Fail(int err) {
  host_files::Discard(file_, tempPath_);
  file_ = nullptr;
  CannotWrite(target_, host_files::ErrorName(err));
}

void FileReplacement::Write(std::span<const uint8_t> bytes) {
  if (!file_) CannotWrite(target_, "already closed");
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail(errno);
}

void FileReplacement::Write(std::string_view bytes) {
  Write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

void FileReplacement::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
  if (!file_) CannotWrite(target_, "already closed");
  if (std::fflush(file_) != 0) Fail(errno);
#ifdef _WIN32
  if (::_fseeki64(file_, static_cast<int64_t>(offset), SEEK_SET) != 0) Fail(errno);
  Write(bytes);
  // Back to the end, so that the next Write appends instead of overwriting what follows the
  // patched bytes.
  if (::_fseeki64(file_, 0, SEEK_END) != 0) Fail(errno);
#else
  if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) Fail(errno);
  Write(bytes);
  if (::fseeko(file_, 0, SEEK_END) != 0) Fail(errno);
#endif
}

void FileReplacement::Commit() {
  if (!file_) CannotWrite(target_, "already closed");
  std::FILE* file = file_;
  // PutInPlace closes the stream and removes the new file on failure, so file_ is given up first;
  // otherwise a throw would have the destructor discard it again.
  file_ = nullptr;
  try {
    host_files::PutInPlace(file, tempPath_, target_, Utf8Of(target_));
  } catch (const FileError& e) {
    CannotWrite(target_, e.name());
  }
}

void ReplaceFile(const std::filesystem::path& target, std::string_view bytes) {
  FileReplacement file(target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace runeward
