// The justified printer of the text screen.

#include <algorithm>
#include <string>

#include "graphics/transitions.h"

namespace runeward {

namespace {

constexpr int kLineLength = kTextColumns;
constexpr int kScrollRows = 24;  // rows 1..24 scroll; row 25 stays
constexpr int kTextColour = 7;

// Prints a line from column 1 of the cursor's row; a line longer than a row (a word of
// 80 characters or more) runs on over the next rows.
void PrintLine(Game& g, std::string line) {
  if (g.textCursorRow < 1) g.textCursorRow = 1;
  if (line.size() > static_cast<size_t>(kLineLength)) {
    line.erase(line.find_last_not_of(' ') + 1);
  }
  size_t at = 0;
  do {
    g.host.PrintTextLine(g.textCursorRow, 1, kTextColour, line.substr(at, kLineLength));
    NextTextRow(g);
    at += kLineLength;
  } while (at < line.size());
}

// Widens the line to 80 characters: passes from left to right add one blank after each
// blank that follows a non-blank, until the line is long enough. A line without such a
// blank (only blanks) is filled up with blanks at its end.
std::string Widen(std::string line) {
  while (line.size() < static_cast<size_t>(kLineLength)) {
    bool widened = false;
    for (size_t i = 1; i < line.size() && line.size() < static_cast<size_t>(kLineLength); ++i) {
      if (line[i] == ' ' && line[i - 1] != ' ') {
        line.insert(i + 1, 1, ' ');
        widened = true;
        ++i;
      }
    }
    if (!widened) line.resize(kLineLength, ' ');
  }
  return line;
}

}  // namespace

void NextTextRow(Game& g) {
  if (g.textCursorRow < kScrollRows) {
    ++g.textCursorRow;
    return;
  }
  auto& rows = g.host.textScreen;
  std::move(rows.begin() + 1, rows.begin() + kScrollRows, rows.begin());
  rows[kScrollRows - 1].fill(TextCell{});
  g.textCursorRow = kScrollRows;
}

void PrintJustified(Game& g, const std::string& text) {
  const std::string words = text + " ";
  std::string line;
  std::string word;
  for (char ch : words) {
    if (ch != ' ') {
      word += ch;
      continue;
    }
    if (line.size() + word.size() + 1 <= static_cast<size_t>(kLineLength)) {
      line += word + ' ';
    } else {
      if (!line.empty()) PrintLine(g, Widen(line));
      line = word + ' ';
    }
    word.clear();
  }
  PrintLine(g, Widen(line));
}

}  // namespace runeward
