#pragma once
// File services: DOS paths resolved inside the data directory, numbered channels, the
// text-item reader that every text file of the game is read with, line and integer
// writers, and byte access for the binary files. Every failure is a FileError naming
// the error and the path.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dos_path.h"

namespace runeward {

namespace host_files {
class Root;
}

enum class OpenMode {
  kReadText,      // a missing file is "File not found"
  kWriteText,     // created; an existing file is replaced when the channel closes
                  // (written beside it and renamed over it, so it is never lost)
  kRandomAccess,  // existence test only: created with length 0 when missing
  kBinary,        // read and write bytes; a missing file is "File not found" when the
                  // caller opens it to read (see OpenBinaryForReading), else created
};

// Channels are numbered 1..kMaxChannel; every other number is "Bad file name or number".
inline constexpr int kMaxChannel = 255;

class Files {
 public:
  explicit Files(std::filesystem::path dataDir = ".");
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Called after the game has changed a file: a written channel closed, a whole file
  // replaced, a file deleted. A host whose files must be saved elsewhere saves them here.
  std::function<void()> afterChange;

  const std::filesystem::path& dataDir() const { return dataDir_; }
  std::filesystem::path HostPath(const std::string& dosPath) const {
    return ResolveDosPath(dataDir_, dosPath);
  }

  // A channel that is already open is "Bad file name or number", and its file stays
  // open as it was. A missing directory on the way is "Path not found".
  void Open(int channel, const std::string& dosPath, OpenMode mode);
  // A binary open made in order to read: a missing file is "File not found" and
  // nothing is created; the channel cannot be written.
  void OpenBinaryForReading(int channel, const std::string& dosPath);
  // Closing a write-text channel puts its file in place of the old one. Closing a
  // channel that is not open does nothing.
  void Close(int channel);
  // Closes every channel and never fails; it is what runs when the program unwinds. A
  // write-text channel still open here belongs to an operation that did not finish, so
  // what it wrote is thrown away and the old file is left as it was.
  void CloseAll();
  bool IsOpen(int channel) const;

  // Text items, read by the rules written out in text_items.cpp. Both readers need a
  // read-text channel.
  std::string ReadTextItem(int channel);
  // The same, cut or padded with blanks to a fixed width (8, 24, or 1 for a map cell).
  std::string ReadTextItem(int channel, size_t width);
  // A number item rounded to 16 bits; out of range is "Overflow", an item that does not
  // begin with a number is "Type mismatch".
  int16_t ReadIntegerItem(int channel);
  // True when no byte is left to read (any channel but a write-text one).
  bool AtEnd(int channel);
  // Where the last item read from a read-text channel began: its byte offset from the
  // start of the file, after the blanks and line ends skipped before it (0 before the
  // first item). It is set by every read that got as far as the item, one that then
  // failed with "Type mismatch" or "Overflow" too, so that a tool can point at it.
  int64_t ItemOffset(int channel);

  void WriteTextLine(int channel, const std::string& text);
  void WriteIntegerLine(int channel, int16_t value);

  // The byte operations need a binary or random-access channel.
  // Up to count bytes from the current position (fewer at the end of the file).
  std::vector<uint8_t> ReadBytes(int channel, size_t count);
  // The same into the given bytes; gives how many were read, the rest left as they were.
  size_t ReadBytesInto(int channel, std::span<uint8_t> bytes);
  // Up to count bytes from the 1-based position; a position below 1 is "Illegal
  // function call". The current position ends after the bytes read.
  std::vector<uint8_t> ReadBytesAt(int channel, int32_t position, size_t count);
  void WriteBytes(int channel, std::span<const uint8_t> bytes);
  // The length of the channel's file (for a write-text channel, what has been written).
  int32_t FileLength(int channel);

  // A binary file read whole in one go, as a reader on a channel of its own would read
  // it (so a free channel is needed, and missing is "File not found"), with no more calls
  // to the system than a plain read takes: `head` is filled first (fewer bytes from a
  // short file), then `body` is given the file's length and how much of the head was
  // read, and gives where the rest goes. Gives the bytes read into that.
  size_t ReadInParts(const std::string& dosPath, std::span<uint8_t> head,
                     const std::function<std::span<uint8_t>(int64_t length, size_t got)>& body);

  // Replace the whole file at once: the bytes go to a new file beside it, which is then
  // renamed over the old one, so a crash leaves the old file or the new one, whole.
  void WriteWholeFile(const std::string& dosPath, std::span<const uint8_t> bytes);
  // The same for a work file that the game makes again whenever it needs it: renamed
  // over the old one without waiting for the disk, so a reader never sees it torn, but
  // a crash of the machine may lose it.
  void WriteWorkFile(const std::string& dosPath, std::span<const uint8_t> bytes);

  // A missing file is "File not found".
  void DeleteFile(const std::string& dosPath);
  // Removes what killed saves left in the data directory and its folders (the new files
  // of games that no longer run); nothing fails.
  void RemoveLeftovers() const;
  // The lowest channel that is not open.
  int NextFreeChannel() const;
  // 1 when the file exists with a length above 0, else 0 (also when a directory on the
  // way is missing). It creates nothing and leaves an empty file where it is. A path
  // that ResolveDosPath refuses is still its fatal error.
  int FileExists(const std::string& dosPath) const;

 private:
  struct Channel {
    std::FILE* file = nullptr;
    std::string dosPath;
    OpenMode mode = OpenMode::kReadText;
    bool readOnly = false;
    int64_t itemOffset = 0;          // kReadText: see ItemOffset
    int64_t readPosition = 0;        // kReadText: the bytes read so far
    std::filesystem::path target;    // kWriteText: the file replaced on Close
    std::filesystem::path tempPath;  // kWriteText: the new file being written
  };
  // The open channel, else "Bad file name or number".
  Channel& Get(int channel);
  // The open channel in the given mode, else "Bad file name or number".
  Channel& GetIn(int channel, OpenMode mode);
  // The open binary or random-access channel, else "Bad file name or number".
  Channel& GetBytes(int channel);
  [[noreturn]] void Fail(const std::string& name, int channel);
  void Replace(const std::string& dosPath, std::span<const uint8_t> bytes, bool durable);

  std::filesystem::path dataDir_;
  std::unique_ptr<host_files::Root> root_;
  // The last path ReadInParts was given, as written (a pure function of the path): the
  // play screen reads the same background every frame.
  std::string readDosPath_;
  std::filesystem::path readPath_;
  std::map<int, Channel> channels_;
};

}  // namespace runeward
