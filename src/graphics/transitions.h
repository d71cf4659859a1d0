#pragma once
// Wipes, the mosaic, the buffer fill, the shape drawer, the justified text printer and
// two small file utilities.

#include <cstdint>
#include <span>
#include <string>

#include "flow/game.h"

namespace runeward {

void WipeFromBuffer(Game& g, int mode, ConstWords source);
void WipeToColour(Game& g, int mode, int colour);
void Pixelate(Game& g, int toBuffer, Words buffer, int n);
void FillScreenBuffer(Words buffer, int value);
void DrawShape(Game& g, int toBuffer, Words buffer, int x1, int y1, int x2, int y2, int colour,
               int mode);
void PrintJustified(Game& g, const std::string& text);
std::string ReadTextLine(Game& g, const std::string& dosPath, int n);
void WriteBinaryFile(Game& g, const std::string& dosPath, std::span<const uint8_t> bytes);

}  // namespace runeward
