#include "flow/restart.h"

#include "state/game_sounds.h"
#include "flow/map_change.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "graphics/font.h"
#include "screens/map_background.h"
#include "world/play_frame.h"

namespace runeward {

namespace {

constexpr int kGlyphRows = 8;

// The question over the objective, on the frame shown last: the banner's rows are
// painted in the colour of the box around the text first.
void ShowQuestion(Game& g) {
  const uint8_t* corner = PlainPixel(g, 1, g.screenBuffer, kBannerInset, kBannerY);
  const uint8_t box = corner ? *corner : 0;
  for (int y = kBannerY; y < kBannerY + kGlyphRows; ++y) {
    for (int x = kBannerInset; x < kScreenWidth - kBannerInset; ++x) {
      if (uint8_t* pixel = PlainPixel(g, 1, g.screenBuffer, x, y)) *pixel = box;
    }
  }
  DrawText(g, 1, "[C]Restart the map? Backspace: yes", 0, kBannerY, kBannerColour);
  ShowScreenBuffer(g, g.screenBuffer);
}

}  // namespace

bool AskRestart(Game& g) {
  ShowQuestion(g);
  WaitForKeyRelease(g, scan::kBackspace);
  WaitForKey(g, kAnyKey);
  const bool restart = KeyHeld(g, scan::kBackspace);
  // The answer is not taken for a move as well.
  WaitForKeyRelease(g, kAnyKey);
  if (restart) {
    PlaySound(g, audio::Sound::kRestart);
    LoseMap(g);
    return true;
  }
  DrawPlayFrame(g);  // the banner shows the objective again
  return false;
}

}  // namespace runeward
