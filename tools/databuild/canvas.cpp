/*
 * Transforms small grids and draws shapes, grids and text on a Canvas. The transforms return a new
 * Grid and leave their input alone. The drawing functions all end in Canvas::Put, which ignores
 * pixels outside the picture, so shapes may hang over an edge. Later calls paint over earlier
 * ones.
 */
#include "databuild/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace runeward::databuild {

Grid MirrorLeftRight(const Grid& grid) {
  Grid out = grid;
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) out.pixels[y * grid.width + x] = grid.At(grid.width - 1 - x, y);
  return out;
}

Grid MirrorTopBottom(const Grid& grid) {
  Grid out = grid;
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) out.pixels[y * grid.width + x] = grid.At(x, grid.height - 1 - y);
  return out;
}

// Width and height swap, and pixel (x, y) moves to column height - 1 - y, row x. In a grid 3 wide
// and 2 high, the bottom left pixel (0, 1) goes to (0, 0).
Grid TurnClockwise(const Grid& grid) {
  Grid out{grid.height, grid.width, std::vector<uint8_t>(grid.pixels.size())};
  for (int y = 0; y < grid.height; ++y)
    for (int x = 0; x < grid.width; ++x) out.pixels[x * out.width + (grid.height - 1 - y)] = grid.At(x, y);
  return out;
}

// Both corners are included and may come in either order.
void FillRect(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) canvas.Put(x, y, colour);
}

void FrameRect(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  DrawLine(canvas, x1, y1, x2, y1, colour);
  DrawLine(canvas, x1, y2, x2, y2, colour);
  DrawLine(canvas, x1, y1, x1, y2, colour);
  DrawLine(canvas, x2, y1, x2, y2, colour);
}

// Bresenham's algorithm, with dy kept negative so that one error term serves all directions. From
// (0, 0) to (3, 1) it sets (0, 0), (1, 0), (2, 1) and (3, 1).
void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    canvas.Put(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    // Both tests need the error from before this step, since the first one changes it.
    int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void FillDisc(Canvas& canvas, int cx, int cy, int radius, int colour) {
  for (int y = -radius; y <= radius; ++y)
    for (int x = -radius; x <= radius; ++x)
      if (x * x + y * y <= radius * radius + radius) canvas.Put(cx + x, cy + y, colour);
}

int DitheredShade(double a, double b, double t, int x, int y) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  t = std::clamp(t, 0.0, 1.0);
  double value = a + (b - a) * t;
  int base = static_cast<int>(std::floor(value));
  double fraction = value - base;
  // Shades 4 and 6 at t = 0.25 give 4.5. The fraction scales to 8, which exceeds the thresholds of
  // cells 0 to 7, so half of each 4x4 block gets shade 5.
  if (fraction * 16 > kBayer[y & 3][x & 3] + 0.5) ++base;
  return std::clamp(base, 0, 15);
}

void DrawGrid(Canvas& canvas, const Grid& grid, int x, int y, int scale, bool mirror) {
  for (int j = 0; j < grid.height; ++j) {
    for (int i = 0; i < grid.width; ++i) {
      int c = grid.At(mirror ? grid.width - 1 - i : i, j);
      if (c == 0) continue;
      FillRect(canvas, x + i * scale, y + j * scale, x + i * scale + scale - 1, y + j * scale + scale - 1, c);
    }
  }
}

int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 8 * scale; }

void DrawText(Canvas& canvas, const Font& font, const std::string& text, int x, int y, const TextStyle& style) {
  const int s = style.scale;
  auto lit = [&](int px, int py) {  // pixel of the whole text, in text pixels
    if (px < 0 || py < 0 || py > 7) return false;
    size_t index = static_cast<size_t>(px / 8);
    if (index >= text.size()) return false;
    const uint8_t* glyph = font.Glyph(text[index]);
    // Bit 0 is the leftmost pixel, as ParseFont stores it. A character without a glyph draws
    // nothing but still takes 8 columns.
    return glyph && (glyph[py] >> (px % 8) & 1);
  };
  const int w = static_cast<int>(text.size()) * 8;
  auto paint = [&](int dx, int dy, auto colourAt) {
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < w; ++px)
        if (lit(px, py))
          for (int j = 0; j < s; ++j)
            for (int i = 0; i < s; ++i) canvas.Put(x + px * s + i + dx, y + py * s + j + dy, colourAt(py * s + j));
  };
  // The order matters: shadow, then outline, then letters, each covering the one before. The
  // shadow moves by one scaled pixel, the outline by one canvas pixel at any scale.
  if (style.shadow >= 0) paint(s, s, [&](int) { return style.shadow; });
  if (style.outline >= 0) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) paint(dx, dy, [&](int) { return style.outline; });
  }
  paint(0, 0, [&](int row) {
    if (style.rowColours.empty()) return style.colour;
    // Rows beyond the end of the list reuse its last colour.
    return style.rowColours[std::min<size_t>(row, style.rowColours.size() - 1)];
  });
}

}  // namespace runeward::databuild
