#include "screens/intro.h"

#include "state/game_sounds.h"
#include "graphics/blitters.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "graphics/square_reveal.h"
#include "state/game_random.h"

namespace runeward {

void ShowIntro(Game& g) {
  PlayTitleMusic(g);
  LoadImageFile(g, g.screenBuffer, 0, "quintavo.bsp");
  ShowScreenBuffer(g, g.screenBuffer);

  const int logo = RandomBelow(g, 2) + 1;
  LoadImageFile(g, g.screenBuffer, 0, logo == 1 ? "logo2.bsp" : "gfxlogo.bsp");

  WaitForKey(g, kAnyKey);

  // The logo, still off screen, takes the place of the picture square by square in a
  // random order; every square is copied whole, colour 0 included.
  RevealInRandomSquares(g, kNoFlags);

  WaitForKeyRelease(g, kAnyKey);
  WaitForKey(g, kAnyKey);
}

}  // namespace runeward
