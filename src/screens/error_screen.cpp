/*
 * Prints three lines from row 1 down, so textCursorRow ends at 4, just below the last, and echoes
 * each to the error stream, flushed before the message is stored.
 */
#include "screens/error_screen.h"

#include <array>
#include <iostream>

namespace runeward {

namespace {
constexpr int kErrorColour = 4;  // red
}  // namespace

void ShowErrorScreen(Game& g, const std::string& message) {
  const std::array<std::string, 3> lines = {
      " - AN ERROR OCCURED;",
      std::string(20, '-'),
      " ''" + message + "''",
  };
  g.host.SetTextMode();
  g.textCursorRow = 1;
  for (const std::string& line : lines) {
    g.host.PrintTextLine(g.textCursorRow, 1, kErrorColour, line);
    ++g.textCursorRow;
    std::cerr << line << '\n';
  }
  std::cerr.flush();
  g.errorMessage = message;
}

}  // namespace runeward
