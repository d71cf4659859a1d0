#include "screens/keys_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "graphics/font.h"

namespace runeward {

namespace {

constexpr int kBoxLeft = 8;
constexpr int kLineHeight = 10;
constexpr int kTextX = 16;
constexpr int kBoxColour = 0;
constexpr int kTextColour = 15;

// The lines over a dark box in the middle of the frame shown last.
void DrawKeysScreen(Game& g, const std::vector<std::string>& lines) {
  const int height = static_cast<int>(lines.size()) * kLineHeight + kLineHeight;
  const int top = std::max(0, (kScreenHeight - height) / 2);
  for (int y = top; y < std::min(kScreenHeight, top + height); ++y) {
    for (int x = kBoxLeft; x < kScreenWidth - kBoxLeft; ++x) {
      if (uint8_t* pixel = PlainPixel(g, 1, g.screenBuffer, x, y)) *pixel = kBoxColour;
    }
  }
  int y = top + kLineHeight / 2 + 1;
  for (const std::string& line : lines) {
    DrawText(g, 1, line, kTextX, y, kTextColour);
    y += kLineHeight;
  }
}

}  // namespace

void ShowKeysScreen(Game& g) {
  // The play frame is composed again from the saved background after this, so the box
  // may be drawn over the buffer itself.
  const auto frame = g.screenBuffer;
  DrawKeysScreen(g, g.keyHelp ? g.keyHelp() : std::vector<std::string>{});
  ShowScreenBuffer(g, g.screenBuffer);
  WaitForKeyRelease(g, kKeysScreenKey);
  WaitForKey(g, kAnyKey);
  // The key that closed the screen is not taken for a move as well.
  WaitForKeyRelease(g, kAnyKey);
  g.screenBuffer = frame;
}

}  // namespace runeward
