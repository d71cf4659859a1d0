#pragma once
// Pixel blocks in word arrays, the screen buffer, the row-offset table and the .bsp
// memory-image files.
//
// A block is a 16-bit width in bits (8 x pixels), a 16-bit height and the pixels row by
// row; a block that starts at element s of a word array starts at byte 2s. Operations
// that can work on the screen or on a buffer take a flag (toBuffer / fromBuffer: 0 is
// the screen) and a buffer that is ignored when the flag selects the screen.

#include <cstdint>
#include <string>

#include "flow/game.h"

namespace runeward {

// The bytes of a word array (the game's blocks are little-endian, as is the host).
inline uint8_t* BytesOf(Words words) { return reinterpret_cast<uint8_t*>(words.data()); }
inline const uint8_t* BytesOf(ConstWords words) {
  return reinterpret_cast<const uint8_t*>(words.data());
}

void BuildRowOffsets(Game& g, int rowLength);
// Reads the 7-byte header and then the n data bytes into the array from byte 2 * start.
// A file shorter than its length field, or longer than the room left in the array, is a
// fatal error naming the file.
void LoadImageFile(Game& g, Words array, int start, const std::string& dosPath);
void SaveScreenBuffer(Game& g, ConstWords buffer, const std::string& dosPath);
void ShowScreenBuffer(Game& g, Words buffer);
void CaptureBlock(Game& g, Words destination, int start, int fromBuffer, ConstWords source,
                  int x1, int y1, int x2, int y2);
int GetPixel(const Game& g, int fromBuffer, ConstWords buffer, int x, int y);
void PutPixel(Game& g, int toBuffer, Words buffer, int x, int y, int colour);

}  // namespace runeward
