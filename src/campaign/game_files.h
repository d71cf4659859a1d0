#pragma once
// The files of a data directory read through the game's own file services, so that the
// tools see them exactly as the game does: whole files as bytes, and text files item by
// item with the game's reader, each item with the line it begins on so that a finding
// can point at it.

#include <optional>
#include <string>

#include "platform/files.h"

namespace runeward::tools {

// Every byte of the file; a FileError where the game could not read it.
std::string FileBytes(Files& files, const std::string& dosPath);

// How a finding names a file of the data directory: its DOS path with '/' for '\'.
std::string FindingName(const std::string& dosPath);

struct TextItem {
  std::string text;
  int line = 1;
};

// A text file read on a channel of its own, which it closes again.
class TextFile {
 public:
  // Opens the file as the game opens it; a FileError where the game could not.
  TextFile(Files& files, const std::string& dosPath);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // What the file holds, for the checks that look at its lines rather than its items.
  const std::string& bytes() const { return bytes_; }

  // True when no byte is left to read.
  bool AtEnd();

  // The next item; nullopt when no byte is left (the game's "Input past end of file").
  std::optional<TextItem> ReadItem();

  // The next number item; nullopt when no byte is left. `valid` is false where the
  // game's reader stops with "Type mismatch" or "Overflow". `text` is the item as written.
  struct Integer {
    int value = 0;
    bool valid = false;
    std::string text;
    int line = 1;
  };
  std::optional<Integer> ReadInteger();

 private:
  // The line the last item began on.
  int ItemLine();

  Files& files_;
  std::string bytes_;
  int channel_ = 0;
};

}  // namespace runeward::tools
