#pragma once
// The files the game writes for the player outside its data directory (screenshots, the
// settings template, recordings, state dumps, the screen file, the WAV of a headless
// run) are written as its saves are: into a new file beside the target, which takes the
// target's place whole once it is complete. A full disk or a failed write leaves the old
// file as it was (or no file), never a torn or empty one.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

namespace runeward {

class FileReplacement {
 public:
  // Failures here and below are std::runtime_error "cannot write PATH: REASON".
  explicit FileReplacement(std::filesystem::path target);
  // A replacement that was not committed is thrown away; the target stays as it was.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  void Write(std::span<const uint8_t> bytes);
  void Write(std::string_view bytes);
  // Writes over bytes already written, at a byte offset from the start.
  void WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
  // Flushes the new file to the disk and puts it in place of the target.
  void Commit();

 private:
  [[noreturn]] void Fail(int err);

  std::filesystem::path target_;
  std::filesystem::path tempPath_;
  std::FILE* file_ = nullptr;
};

// The whole file at once.
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace runeward
