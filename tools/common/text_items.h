#pragma once
// Reads the game's text files item by item, by the same rules as the game: an item ends
// at a comma or a CR, blanks before it are skipped, a double quote starts a quoted item.
// Each item remembers the line it started on, so that tools can point at it.

#include <cstdint>
#include <optional>
#include <string>

namespace runeward::tools {

struct TextItem {
  std::string text;
  int line = 1;
};

class TextItemReader {
 public:
  explicit TextItemReader(std::string bytes) : bytes_(std::move(bytes)) {}

  // True when no byte is left to read.
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // The next item; nullopt when no byte is left (the game's "Input past end of file").
  std::optional<TextItem> ReadItem();

  // The next integer item; nullopt past the end. `valid` is false for an item that is
  // not a decimal number of -32768..32767.
  struct Integer {
    int value = 0;
    bool valid = false;
    std::string text;
    int line = 1;
  };
  std::optional<Integer> ReadInteger();

  int line() const { return line_; }

 private:
  void Advance();
  void SkipLeading();
  void EndAtTerminator();

  std::string bytes_;
  size_t pos_ = 0;
  int line_ = 1;
};

// The item cut or padded with blanks to a fixed width, as the game's fields hold it.
std::string FixedWidth(const std::string& text, size_t width);

// The text without blanks at its end.
std::string TrimRight(const std::string& text);

std::string Lower(std::string text);

}  // namespace runeward::tools
