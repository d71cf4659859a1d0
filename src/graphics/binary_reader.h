#pragma once
// A binary file opened for reading on a free channel for the length of one operation,
// and closed again however the operation ends.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "state/game.h"

namespace runeward {

class BinaryReader {
 public:
  // A missing file is the fatal "File not found"; nothing is created.
  BinaryReader(Game& g, const std::string& dosPath)
      : files_(g.files), channel_(g.files.NextFreeChannel()), dosPath_(dosPath) {
    files_.OpenBinaryForReading(channel_, dosPath_);
  }
  ~BinaryReader() {
    try {
      files_.Close(channel_);
    } catch (...) {
      // Closing a file that was only read loses nothing.
    }
  }
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  // Up to count bytes from the current position; fewer at the end of the file.
  std::vector<uint8_t> Read(size_t count) { return files_.ReadBytes(channel_, count); }
  // As many bytes as fit into `bytes`, or fewer at the end of the file; gives how many.
  size_t ReadInto(std::span<uint8_t> bytes) { return files_.ReadBytesInto(channel_, bytes); }
  // Everything from the current position to the end of the file.
  std::vector<uint8_t> ReadRest() {
    const int32_t length = files_.FileLength(channel_);
    return files_.ReadBytes(channel_, length > 0 ? static_cast<size_t>(length) : 0);
  }
  int32_t Length() { return files_.FileLength(channel_); }
  const std::string& dosPath() const { return dosPath_; }

 private:
  Files& files_;
  int channel_;
  std::string dosPath_;
};

}  // namespace runeward
