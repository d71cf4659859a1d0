#include "screens/text_utils.h"

#include <algorithm>
#include <cstdint>

#include "graphics/transitions.h"
#include "platform/text.h"

namespace runeward {

namespace {

constexpr int kTextColour = 7;        // light grey, the colour the error screen leaves
constexpr double kSecondsPerDay = 86400.0;

// Writes at the given column of the current row; a text too long for the row starts at
// column 1 rather than losing its beginning.
void PrintAt(Game& g, int column, const std::string& text) {
  g.host.PrintTextLine(g.textCursorRow, std::max(column, 1), kTextColour, text);
  NextTextRow(g);
}

}  // namespace

void PrintCentred(Game& g, const std::string& text) {
  PrintAt(g, kTextColumns / 2 - static_cast<int>(text.size()) / 2, text);
}

void PrintRightAligned(Game& g, const std::string& text) {
  PrintAt(g, kTextColumns - static_cast<int>(text.size()), text);
}

void WaitTenths(Game& g, double n) {
  const double start = g.host.SecondsSinceMidnight();
  for (;;) {
    double elapsed = g.host.SecondsSinceMidnight() - start;
    if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock went past midnight
    if (elapsed >= n / 10) return;
    // One pacing unit per pass: a real host spends it, a virtual clock moves by it.
    g.host.Delay(1);
    g.host.Poll(false);
  }
}

std::string FieldOf(const std::string& text, int n, const std::string& separator) {
  if (separator.empty()) return n == 1 ? text : std::string();
  const std::string haystack = Lower(text + separator);
  const std::string needle = Lower(separator);
  size_t begin = 0;
  for (int field = 1;; ++field) {
    size_t end = haystack.find(needle, begin);
    if (end == std::string::npos) return std::string();
    if (field == n) return text.substr(begin, end - begin);
    begin = end + needle.size();
  }
}

int FieldCount(const std::string& text, const std::string& separator) {
  if (separator.empty()) return 1;
  const std::string haystack = Lower(text + separator);
  const std::string needle = Lower(separator);
  int count = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

double BytesToNumber(int low, int middle, int high) {
  auto word = static_cast<int16_t>(static_cast<uint16_t>(low + 256 * middle));
  return word + 65536.0 * high;
}

}  // namespace runeward
