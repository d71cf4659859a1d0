/*
 * Picks grid cells at random until all 40 have been shown, passing each through one reused block
 * from the screen buffer to the screen.
 */
#include "graphics/square_reveal.h"

#include <array>

#include "graphics/blitters.h"
#include "graphics/draw_block_args.h"
#include "graphics/image.h"
#include "state/game_random.h"

namespace runeward {

namespace {
constexpr int kSide = 40;
constexpr int kColumns = kScreenWidth / kSide;          // 8
constexpr int kRows = kScreenHeight / kSide;            // 5
// The 4 is the block's width and height words, so the array has 802 elements.
constexpr int kSquareWords = (4 + kSide * kSide) / 2;  // one 40x40 block, 1604 bytes
}  // namespace

void RevealInRandomSquares(Game& g, int drawFlags) {
  std::array<int16_t, kSquareWords> square{};
  std::array<std::array<bool, kRows>, kColumns> shown{};
  for (int step = 0; step < kColumns * kRows; ++step) {
    int bx = 0;
    int by = 0;
    // At step n exactly n squares are marked, so an unshown one is always left to find.
    do {
      bx = RandomBelow(g, kColumns);
      by = RandomBelow(g, kRows);
    } while (shown[bx][by]);
    shown[bx][by] = true;

    const int x = kSide * bx;
    const int y = kSide * by;
    // The corners are inclusive: bx 7 spans x 280 to 319.
    CaptureBlock(g, square, 0, 1, g.screenBuffer, x, y, x + kSide - 1, y + kSide - 1);
    DrawBlock(g, kToScreen, g.placeholder, square, 0, x, y, kOpaque, drawFlags, kNaturalSize, kNaturalSize,
              kNoShift);
  }
}

}  // namespace runeward
