#pragma once
// File services: DOS paths resolved inside the data directory, numbered channels, the
// text-item reader that every text file of the game is read with, line and integer
// writers, and byte access for the binary files. Every failure is a FileError naming
// the error and the path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace runeward {

enum class OpenMode {
  kReadText,      // a missing file is "File not found"
  kWriteText,     // created; an existing file is replaced when the channel closes
                  // (written beside it and renamed over it, so it is never lost)
  kRandomAccess,  // existence test only: created with length 0 when missing
  kBinary,        // read and write bytes; a missing file is "File not found" when the
                  // caller opens it to read (see OpenBinaryForReading), else created
};

// A DOS path ("custom\\CAVE1.DAT") resolved against the data directory: "\" separates
// components and each component is matched against the names on disk without regard
// to case. An absolute path, a drive letter or a ".." that leaves the data directory
// is the fatal "Path not found". A component that does not exist yet keeps the case
// it was written in (so a writer creates it that way).
std::filesystem::path ResolveDosPath(const std::filesystem::path& dataDir,
                                     const std::string& dosPath);

class Files {
 public:
  explicit Files(std::filesystem::path dataDir = ".");
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path HostPath(const std::string& dosPath) const {
    return ResolveDosPath(dataDir_, dosPath);
  }

  void Open(int channel, const std::string& dosPath, OpenMode mode);
  // A binary open made in order to read: a missing file is "File not found" and
  // nothing is created.
  void OpenBinaryForReading(int channel, const std::string& dosPath);
  void Close(int channel);
  void CloseAll();
  bool IsOpen(int channel) const;

  // Text items (see the reader's rules in files.cpp).
  std::string ReadTextItem(int channel);
  // The same, cut or padded with blanks to a fixed width (8, 24, or 1 for a map cell).
  std::string ReadTextItem(int channel, size_t width);
  int16_t ReadIntegerItem(int channel);
  bool AtEnd(int channel);

  void WriteTextLine(int channel, const std::string& text);
  void WriteIntegerLine(int channel, int16_t value);

  // Up to count bytes from the current position (fewer at the end of the file).
  std::vector<uint8_t> ReadBytes(int channel, size_t count);
  // Up to count bytes from the 1-based position.
  std::vector<uint8_t> ReadBytesAt(int channel, int32_t position, size_t count);
  void WriteBytes(int channel, std::span<const uint8_t> bytes);
  int32_t FileLength(int channel);

  // Replace the whole file at once: the bytes go to a new file beside it, which is then
  // renamed over the old one, so a crash leaves the old file or the new one, whole.
  void WriteWholeFile(const std::string& dosPath, std::span<const uint8_t> bytes);

  void DeleteFile(const std::string& dosPath);
  int NextFreeChannel() const;
  // 1 when the file exists with a length above 0, else 0; leaves nothing behind.
  int FileExists(const std::string& dosPath) const;

 private:
  struct Channel {
    std::FILE* file = nullptr;
    std::string dosPath;
    OpenMode mode = OpenMode::kReadText;
  };
  Channel& Get(int channel);
  [[noreturn]] void Fail(const std::string& name, int channel);

  std::filesystem::path dataDir_;
  std::map<int, Channel> channels_;
};

}  // namespace runeward
