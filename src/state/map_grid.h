#pragma once
// The map grid: one character per cell, columns -2..31 and rows -2..16, all zero bytes
// until a map is read into the area 0..29 x 0..14.

#include <array>
#include <string>

#include "platform/host.h"

namespace runeward {

inline constexpr int kMapWidth = 30;
inline constexpr int kMapHeight = 15;
inline constexpr int kGridMinX = -2, kGridMaxX = 31;
inline constexpr int kGridMinY = -2, kGridMaxY = 16;

// The map on the screen: cells of 8 x 8 pixels, the top-left pixel of cell (0, 0) at
// (kMapLeft, kMapTop).
inline constexpr int kCellPixels = 8;
inline constexpr int kMapLeft = 35;
inline constexpr int kMapTop = 39;
// The banner line below the map: the objective, in this colour, on the 8 pixel rows from
// kBannerY.
inline constexpr int kBannerY = 176;
inline constexpr int kBannerColour = 14;
inline constexpr int kBannerHeight = 8;
// The frame's box around the banner line leaves this many pixels of either side of the
// screen; the line inside holds kBannerGlyphs glyphs of 8 pixels.
inline constexpr int kBannerInset = 8;
inline constexpr int kBannerGlyphs = (kScreenWidth - 2 * kBannerInset) / kCellPixels;

// The screen pixel of a cell's top-left corner, and of its middle.
constexpr int CellLeft(int x) { return kMapLeft + kCellPixels * x; }
constexpr int CellTop(int y) { return kMapTop + kCellPixels * y; }
constexpr int CellMiddleX(int x) { return CellLeft(x) + kCellPixels / 2; }
constexpr int CellMiddleY(int y) { return CellTop(y) + kCellPixels / 2; }

class MapGrid {
 public:
  // Cells outside the grid read as the zero byte and ignore writes.
  char Get(int x, int y) const {
    return Inside(x, y) ? cells_[Index(x, y)] : '\0';
  }
  void Set(int x, int y, char code) {
    if (Inside(x, y)) cells_[Index(x, y)] = code;
  }
  static bool Inside(int x, int y) {
    return x >= kGridMinX && x <= kGridMaxX && y >= kGridMinY && y <= kGridMaxY;
  }

 private:
  static constexpr int kColumns = kGridMaxX - kGridMinX + 1;
  static constexpr int kRows = kGridMaxY - kGridMinY + 1;
  static int Index(int x, int y) { return (y - kGridMinY) * kColumns + (x - kGridMinX); }
  std::array<char, kColumns * kRows> cells_{};
};

struct Game;
char GetCell(const Game& g, int x, int y);
void SetCell(Game& g, int x, int y, char code);
// Lower-case letter of a cell, as tile codes are compared.
char CellCode(const Game& g, int x, int y);
// campaignDir + "\" + name + extension, with the blanks at the end of name dropped.
std::string CampaignPath(const Game& g, const std::string& name, const std::string& extension);

}  // namespace runeward
