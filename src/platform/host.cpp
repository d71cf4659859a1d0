/*
 * Keeps the picture, the colour table and the text screen as plain arrays in memory, which these
 * methods change at once without displaying anything.
 */
#include "platform/host.h"

namespace runeward {

void Host::SetGraphicsMode() {
  screen.fill(0);
  textModeShown = false;
}

void Host::SetColour(int index, int32_t packed) {
  if (index < 0 || index > 255) return;
  // With packed 8255 (63 + 256 * 32), index 2 gets red 63, green 32 and blue 0, in bytes 6 to 8.
  colourTable[3 * index] = static_cast<uint8_t>(packed & 63);
  colourTable[3 * index + 1] = static_cast<uint8_t>((packed >> 8) & 63);
  colourTable[3 * index + 2] = static_cast<uint8_t>((packed >> 16) & 63);
}

void Host::SetTextMode() {
  for (auto& row : textScreen) row.fill(TextCell{});
  textModeShown = true;
}

void Host::PrintTextLine(int row, int column, int colour, const std::string& text) {
  if (row < 1 || row > kTextRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    int col = column + static_cast<int>(i);
    // Text may start left of the screen: "ABCD" at column -1 shows "CD" from column 1.
    if (col < 1) continue;
    if (col > kTextColumns) break;
    textScreen[row - 1][col - 1] = TextCell{text[i], static_cast<uint8_t>(colour)};
  }
}

std::optional<std::array<std::string, kTextRows>> Host::TextRows() const {
  if (!textModeShown) return std::nullopt;
  std::array<std::string, kTextRows> rows;
  for (int r = 0; r < kTextRows; ++r) {
    for (const TextCell& cell : textScreen[r]) rows[r] += cell.character;
  }
  return rows;
}

}  // namespace runeward
