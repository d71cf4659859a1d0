#pragma once
// An indexed picture to compose the game's pictures in, with the drawing operations the
// picture scripts use.

#include <cstdint>
#include <string>
#include <vector>

#include "databuild/font.h"

namespace runeward::databuild {

struct Canvas {
  int width = 320, height = 200;
  std::vector<uint8_t> pixels;

  Canvas(int w = 320, int h = 200, uint8_t colour = 0) : width(w), height(h), pixels(w * h, colour) {}

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t Get(int x, int y) const { return Inside(x, y) ? pixels[y * width + x] : 0; }
  void Put(int x, int y, int colour) {
    if (Inside(x, y)) pixels[y * width + x] = static_cast<uint8_t>(colour);
  }
};

// A small picture of colours with colour 0 transparent: a tile or sprite.
struct Grid {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t At(int x, int y) const { return pixels[y * width + x]; }
};

Grid MirrorLeftRight(const Grid& grid);
Grid MirrorTopBottom(const Grid& grid);
Grid TurnClockwise(const Grid& grid);

void FillRect(Canvas& canvas, int x1, int y1, int x2, int y2, int colour);
void FrameRect(Canvas& canvas, int x1, int y1, int x2, int y2, int colour);
void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2, int colour);
void FillDisc(Canvas& canvas, int cx, int cy, int radius, int colour);

// The shade chosen for position (x, y) between shades a and b at fraction t, dithered
// with a 4x4 ordered pattern so that gradients stay smooth in 16 shades.
int DitheredShade(double a, double b, double t, int x, int y);

// Blits a grid (colour 0 transparent), scaled by a whole factor; mirrored on request.
void DrawGrid(Canvas& canvas, const Grid& grid, int x, int y, int scale = 1, bool mirror = false);

// Text in the game's font: each lit pixel becomes a scale x scale square. The colour of
// a pixel may vary by row through `rowColour` (row 0..8*scale-1), for gradient letters.
struct TextStyle {
  int scale = 1;
  int colour = 0;
  std::vector<int> rowColours;  // when not empty: colour per pixel row of the text
  int outline = -1;             // colour drawn around the letters
  int shadow = -1;              // colour drawn one step right and down
};
int TextWidth(const std::string& text, int scale);
void DrawText(Canvas& canvas, const Font& font, const std::string& text, int x, int y, const TextStyle& style);

}  // namespace runeward::databuild
