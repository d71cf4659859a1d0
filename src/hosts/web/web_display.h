#pragma once
// The page's picture: the graphics screen drawn into the canvas through the colour
// table, and the text screen drawn in the game's text font into a second canvas laid
// over it. Both web hosts show their frames here.

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "program/text_font.h"

namespace runeward {

class WebDisplay {
 public:
  // Hands the host's current picture to the page when it changed since the last call
  // (or always, with force).
  void Show(const Host& host, bool force = false);

  // Colour-table entry (0..63) to the 8-bit value the canvas shows: the rounding of the
  // game's PNG screens, so that the canvas holds the same pixels as a --screen-out file.
  static uint8_t EightBit(uint8_t sixBit) {
    return static_cast<uint8_t>(((sixBit & 63) * 255 + 31) / 63);
  }


 private:
  void ShowGraphics(const Host& host);
  void ShowText(const Host& host);

  bool shownAnything_ = false;
  bool shownText_ = false;
  std::array<uint8_t, kScreenPixels> shownScreen_{};
  std::array<uint8_t, 768> shownColours_{};
  std::array<std::array<TextCell, kTextColumns>, kTextRows> shownTextScreen_{};
  std::array<uint32_t, kScreenPixels> picture_{};
  std::array<uint32_t, kTextPixelsW * kTextPixelsH> textPicture_{};
};

}  // namespace runeward
