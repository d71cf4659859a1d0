/*
 * Case, padding and splitting helpers that build their result apart from the text they are given.
 * Widths count bytes, so a character of several bytes takes up several places.
 */
#include "platform/text.h"

namespace runeward {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string WithoutTrailingBlanks(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  // npos means that text is empty or all blanks; otherwise end is the last character kept, hence
  // the + 1.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string FixedWidth(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string PaddedLeft(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.insert(0, width - field.size(), ' ');
  return field;
}

std::string PaddedRight(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.resize(width, ' ');
  return field;
}

// The words are views into text, whose characters must outlive them.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while ((start = text.find_first_not_of(separators, start)) != std::string_view::npos) {
    // Behind the last word end is npos: substr stops at the end of text, and the next search from
    // npos ends the loop.
    const size_t end = text.find_first_of(separators, start);
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

}  // namespace runeward
