/*
 * Loading draws an 8-bit picture at a given position and refills the palette from its colour
 * table, while the converters put it on the cleared screen first and build their files from the
 * pixels there.
 */
#pragma once
// 8-bit BMP pictures and the game's palette.

#include <string>

#include "state/game.h"

namespace runeward {

// Other bit depths or compressions return early, with palette and target untouched.
void LoadBmp(Game& g, int toBuffer, Words buffer, const std::string& dosPath, double x0,
             double y0, Palette& palette);
void ConvertBmpToScreenImage(Game& g, const std::string& bmpPath, const std::string& imagePath,
                             Words buffer);
void LoadPaletteFile(Game& g, const std::string& dosPath, Palette& palette);
void ApplyPalette(Game& g, const Palette& palette);
int16_t BmpWidth(Game& g, const std::string& dosPath);
int16_t BmpHeight(Game& g, const std::string& dosPath);
void ConvertBmpToBlockImage(Game& g, const std::string& bmpPath, const std::string& imagePath,
                            Words blockArray);
void ConvertFontSheet(Game& g, const std::string& bmpPath, const std::string& fontPath);

}  // namespace runeward
