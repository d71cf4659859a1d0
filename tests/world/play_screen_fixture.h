#pragma once
// A play screen for frame tests: a saved background of one colour, tiles that are solid
// squares of a colour of their own (so the colour on the screen tells which tile was
// drawn), and a font whose glyphs can be read back from the screen.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "state/game.h"
#include "graphics/image.h"
#include "graphics/font.h"
#include "support/test_game.h"

namespace runeward::testing {

inline constexpr int kBackground = 5;    // group 0, shade 5
inline constexpr int kTextColour = 14;   // the colour of the status counters

// The colour of tile k of the fixture: 100 + k.
inline int TileColour(int tile) { return 100 + tile; }

struct PlayScreenTest : ::testing::Test {
  TestGame t;
  Game& g = t.game;

  void SetUp() override {
    BuildRowOffsets(g, 320);
    g.targetFrameRate = 36;
    g.turnDelayDivisor = 36;
    g.delayDivisor = 1;
    g.cloud1Shape = std::string(399, ' ');
    g.cloud2Shape = std::string(399, ' ');
    for (int k = 0; k < kTileCount; ++k) PaintTile(k, TileColour(k));
    PaintReadableFont();
    // The hero stands off the screen unless a test places him.
    g.heroX = -10;
    g.heroY = -10;
    SaveBackground(kBackground);
  }

  void PaintTile(int k, int colour) {
    int16_t* tile = g.tileSheet.data() + kTileWords * k;
    tile[0] = 64;
    tile[1] = 8;
    auto* pixels = reinterpret_cast<uint8_t*>(tile + 2);
    for (int i = 0; i < 64; ++i) pixels[i] = static_cast<uint8_t>(colour);
  }

  // Every glyph: a full top row, then its own index as the second row, then nothing.
  void PaintReadableFont() {
    for (int glyph = 0; glyph < 75; ++glyph) {
      g.fontTable[4 * glyph] = static_cast<int16_t>(((0xFF << 8) | glyph) - 32768);
      for (int i = 1; i < 4; ++i) g.fontTable[4 * glyph + i] = -32768;
    }
  }

  // The saved background of every frame: one colour all over.
  void SaveBackground(int colour) {
    g.screenBuffer[0] = 2560;
    g.screenBuffer[1] = 200;
    auto* pixels = reinterpret_cast<uint8_t*>(g.screenBuffer.data() + 2);
    for (int i = 0; i < kScreenPixels; ++i) pixels[i] = static_cast<uint8_t>(colour);
    SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
  }

  int Shown(int x, int y) const { return t.host.screen[kScreenWidth * y + x]; }
  // The middle of map cell (x, y) on the screen.
  int CellShown(int x, int y) const { return Shown(35 + 8 * x + 3, 39 + 8 * y + 3); }

  // Reads n character cells of status text from the screen: a blank where the cell's
  // top row is not lit, else the glyph whose index its second row spells.
  std::string ReadText(int x, int y, int n) const {
    std::string text;
    for (int i = 0; i < n; ++i) {
      const int left = x + 8 * i;
      if (Shown(left, y) != kTextColour) {
        text += ' ';
        continue;
      }
      int glyph = 0;
      for (int c = 0; c < 8; ++c) {
        if (Shown(left + c, y + 1) == kTextColour) glyph |= 1 << c;
      }
      text += glyph < static_cast<int>(kGlyphAlphabet.size()) ? kGlyphAlphabet[glyph] : '?';
    }
    return text;
  }

  // Pixels of the screen inside (x1, y1)-(x2, y2) that differ from the background.
  int ChangedPixels(int x1, int y1, int x2, int y2, int background = kBackground) const {
    int changed = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) changed += Shown(x, y) != background;
    }
    return changed;
  }
};

}  // namespace runeward::testing
