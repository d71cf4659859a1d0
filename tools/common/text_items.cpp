/*
 * Walks a byte buffer with a single cursor and cuts it into text or integer items. ReadItem and
 * ReadInteger share position and line count, so calls to them can be mixed and each continues
 * where the last one stopped. A CR is not skipped as a leading blank, so a comma directly before a
 * line end yields an empty item.
 */
#include "common/text_items.h"

#include <cctype>

namespace runeward::tools {

void TextItemReader::Advance() {
  // Only LF counts as a line, so a CR LF pair counts once. The caller must have checked AtEnd.
  if (bytes_[pos_] == '\n') ++line_;
  ++pos_;
}

void TextItemReader::SkipLeading() {
  while (!AtEnd() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t' || bytes_[pos_] == '\n')) Advance();
}

// A comma is consumed; a CR is consumed with an LF right behind it.
void TextItemReader::EndAtTerminator() {
  if (AtEnd()) return;
  if (bytes_[pos_] == ',') {
    Advance();
  } else if (bytes_[pos_] == '\r') {
    Advance();
    if (!AtEnd() && bytes_[pos_] == '\n') Advance();
  }
}

std::optional<TextItem> TextItemReader::ReadItem() {
  SkipLeading();
  if (AtEnd()) return std::nullopt;
  TextItem item;
  item.line = line_;
  if (bytes_[pos_] == '"') {
    // Inside quotes commas, line ends and blanks are kept; a missing closing quote lets the item
    // run to the end of the data.
    Advance();
    while (!AtEnd() && bytes_[pos_] != '"') {
      item.text += bytes_[pos_];
      Advance();
    }
    if (!AtEnd()) Advance();
    while (!AtEnd() && bytes_[pos_] == ' ') Advance();
    if (!AtEnd() && (bytes_[pos_] == ',' || bytes_[pos_] == '\r')) EndAtTerminator();
    return item;
  }
  while (!AtEnd() && bytes_[pos_] != ',' && bytes_[pos_] != '\r') {
    char c = bytes_[pos_];
    // An LF without a CR does not end an unquoted item but is dropped from it: "ab", LF, "cd"
    // reads as "abcd".
    if (c != '\n' && c != '\0') item.text += c;
    Advance();
  }
  item.text = TrimRight(item.text);
  EndAtTerminator();
  return item;
}

std::optional<TextItemReader::Integer> TextItemReader::ReadInteger() {
  SkipLeading();
  if (AtEnd()) return std::nullopt;
  Integer number;
  number.line = line_;
  // A blank ends a number too, so "12 7,3" gives 12, 7 and 3.
  while (!AtEnd() && bytes_[pos_] != ' ' && bytes_[pos_] != ',' && bytes_[pos_] != '\r') {
    number.text += bytes_[pos_];
    Advance();
  }
  while (!AtEnd() && bytes_[pos_] == ' ') Advance();
  EndAtTerminator();

  const std::string& t = number.text;
  size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // The limit of six digits keeps value at 999999 or less, so the sum cannot overflow before the
  // range check.
  if (i == t.size() || t.size() - i > 6) return number;
  long value = 0;
  for (; i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) return number;
    value = value * 10 + (t[i] - '0');
  }
  if (t[0] == '-') value = -value;
  if (value < -32768 || value > 32767) return number;
  number.value = static_cast<int>(value);
  number.valid = true;
  return number;
}

std::string FixedWidth(const std::string& text, size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

std::string TrimRight(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace runeward::tools
