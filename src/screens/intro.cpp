#include "screens/intro.h"

#include <array>

#include "graphics/blitters.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/random.h"

namespace runeward {

namespace {

constexpr int kSquare = 40;                 // the logo replaces the picture in 40x40 squares
constexpr int kColumns = kScreenWidth / kSquare;   // 8
constexpr int kRows = kScreenHeight / kSquare;     // 5
constexpr int kRevealWords = (4 + kSquare * kSquare) / 2;  // one 40x40 block, 1604 bytes

}  // namespace

void ShowIntro(Game& g) {
  LoadImageFile(g, g.screenBuffer, 0, "quintavo.bsp");
  ShowScreenBuffer(g, g.screenBuffer);

  const int logo = RandomBelow(g, 2) + 1;
  LoadImageFile(g, g.screenBuffer, 0, logo == 1 ? "logo2.bsp" : "gfxlogo.bsp");

  WaitForKey(g, kAnyKey);

  // The logo, still off screen, takes the place of the picture square by square in a
  // random order; every square is copied whole, colour 0 included.
  std::array<int16_t, kRevealWords> revealBlock{};
  std::array<std::array<bool, kRows>, kColumns> revealed{};
  for (int step = 0; step < kColumns * kRows; ++step) {
    int bx = 0;
    int by = 0;
    do {
      bx = RandomBelow(g, kColumns);
      by = RandomBelow(g, kRows);
    } while (revealed[bx][by]);
    revealed[bx][by] = true;

    const int x = kSquare * bx;
    const int y = kSquare * by;
    CaptureBlock(g, revealBlock, 0, 1, g.screenBuffer, x, y, x + kSquare - 1, y + kSquare - 1);
    DrawBlock(g, 0, g.placeholder, revealBlock, 0, x, y, -1, kNoFlags, kNaturalSize,
              kNaturalSize, 0);
  }

  WaitForKeyRelease(g, kAnyKey);
  WaitForKey(g, kAnyKey);
}

}  // namespace runeward
