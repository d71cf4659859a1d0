#pragma once
// Wipes, the mosaic, the buffer fill, the shape drawer, the justified text printer and
// two small file utilities.

#include <cstdint>
#include <span>
#include <string>

#include "state/game.h"

namespace runeward {

// Modes 1 and 2 close in from both edges, 3 and 4 open out from the middle, a column
// pair at a time; modes 1 and 3 wait for the vertical retrace after each pair (and show
// it as a frame), 2 and 4 show the finished screen at once. Other modes do nothing.
void WipeFromBuffer(Game& g, int mode, ConstWords source);
// Covers the screen with one colour from both edges; mode 1 waits for the retrace after
// each column pair, mode 2 does not. Other modes do nothing.
void WipeToColour(Game& g, int mode, int colour);
// Every n x n square takes the colour of its top-left pixel; n below 1 changes nothing.
void Pixelate(Game& g, int toBuffer, Words buffer, int n);
// All 64004 bytes, the header words included.
void FillScreenBuffer(Words buffer, int value);
// Mode 0 a line (the start point is not plotted, the end point is; a line whose end
// points are the same plots that point), 1 a rectangle's outline, 2 a filled rectangle.
// Only pixels on the screen are drawn.
void DrawShape(Game& g, int toBuffer, Words buffer, int x1, int y1, int x2, int y2, int colour,
               int mode);
// Prints the text on the text screen from the cursor's row, in lines widened to 80
// characters, moving the cursor (g.textCursorRow) down a row for each.
void PrintJustified(Game& g, const std::string& text);
// Moves the text screen's cursor to the next row; from row 24 on, rows 1..24 scroll up
// by one instead and the cursor stays on row 24 (row 25 never scrolls).
void NextTextRow(Game& g);
// Line n (from 1) of a text file whose lines end in CR LF, "end of file" when it has
// fewer lines (or does not exist), "" for n below 1.
std::string ReadTextLine(Game& g, const std::string& dosPath, int n);
// Writes the bytes from the file's first byte on; a longer file keeps the rest.
void WriteBinaryFile(Game& g, const std::string& dosPath, std::span<const uint8_t> bytes);

}  // namespace runeward
