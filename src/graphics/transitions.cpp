#include "graphics/transitions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/image.h"

namespace runeward {

namespace {

constexpr int kHalfWidth = kScreenWidth / 2;

// The busy wait for the display's vertical retrace: it ends at once if one is under way.
void WaitForRetrace(Game& g) {
  while (!g.host.InVerticalRetrace()) g.host.Poll(false);
}

void CopyColumn(Game& g, ConstWords source, int x) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const int64_t at = 4 + kScreenWidth * y + x;
    if (at < ByteCount(source)) g.host.screen[kScreenWidth * y + x] = BytesOf(source)[at];
  }
}

void FillColumn(Game& g, int x, uint8_t colour) {
  for (int y = 0; y < kScreenHeight; ++y) g.host.screen[kScreenWidth * y + x] = colour;
}

void Plot(Game& g, int toBuffer, Words buffer, int x, int y, uint8_t colour) {
  if (uint8_t* p = PlainPixel(g, toBuffer, buffer, x, y)) *p = colour;
}

// floor(a / b) for b > 0.
int FloorDiv(int64_t a, int64_t b) {
  return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Each column pair drawn after a retrace is one displayed frame; a wipe without the
// waits shows the finished screen as one frame.
void WipeFromBuffer(Game& g, int mode, ConstWords source) {
  if (mode < 1 || mode > 4) return;
  const bool inwards = mode <= 2;
  const bool waits = mode == 1 || mode == 3;
  for (int c = 0; c < kHalfWidth; ++c) {
    CopyColumn(g, source, inwards ? c : kHalfWidth - 1 - c);
    CopyColumn(g, source, inwards ? kScreenWidth - 1 - c : kHalfWidth + c);
    if (waits) {
      WaitForRetrace(g);
      g.host.ShowFrame();
    }
  }
  if (!waits) g.host.ShowFrame();
}

void WipeToColour(Game& g, int mode, int colour) {
  if (mode != 1 && mode != 2) return;
  const uint8_t c8 = static_cast<uint8_t>(colour & 0xFF);
  for (int c = 0; c < kHalfWidth; ++c) {
    FillColumn(g, c, c8);
    FillColumn(g, kScreenWidth - 1 - c, c8);
    if (mode == 1) {
      WaitForRetrace(g);
      g.host.ShowFrame();
    }
  }
  if (mode != 1) g.host.ShowFrame();
}

void Pixelate(Game& g, int toBuffer, Words buffer, int n) {
  if (n >= 1) {  // a block size below 1 leaves the picture as it is
    for (int x = 0; x < kScreenWidth; ++x) {
      for (int y = 0; y < kScreenHeight; ++y) {
        uint8_t* to = PlainPixel(g, toBuffer, buffer, x, y);
        const uint8_t* from = PlainPixel(g, toBuffer, buffer, n * (x / n), n * (y / n));
        if (to != nullptr && from != nullptr) *to = *from;
      }
    }
  }
  if (toBuffer == 0) g.host.ShowFrame();
}

void FillScreenBuffer(Words buffer, int value) {
  const int64_t count = std::min<int64_t>(kScreenBufferBytes, ByteCount(buffer));
  std::memset(BytesOf(buffer), value & 0xFF, static_cast<size_t>(count));
}

void DrawShape(Game& g, int toBuffer, Words buffer, int x1, int y1, int x2, int y2, int colour,
               int mode) {
  const uint8_t c = static_cast<uint8_t>(colour & 0xFF);
  if (mode == 0) {
    // n equal steps from (x1, y1), each plotted; the start point is not, the end point
    // is. With both end points the same there is no step, and the point itself is
    // plotted, so that a line always ends on its end point. Positions are exact
    // fractions, so rounding never moves a point.
    const int dx = std::abs(x1 - x2);
    const int dy = std::abs(y1 - y2);
    const int sx = Sign(x2 - x1);
    const int sy = Sign(y2 - y1);
    const int n = std::max(dx, dy);
    if (n == 0) Plot(g, toBuffer, buffer, x1, y1, c);
    for (int k = 1; k <= n; ++k) {
      Plot(g, toBuffer, buffer, x1 + FloorDiv(int64_t{sx} * dx * k, n),
           y1 + FloorDiv(int64_t{sy} * dy * k, n), c);
    }
  } else if (mode == 1) {
    for (int x = std::max(x1, -1); x <= std::min(x2, kScreenWidth); ++x) {
      Plot(g, toBuffer, buffer, x, y1, c);
      Plot(g, toBuffer, buffer, x, y2, c);
    }
    for (int y = std::max(y1, -1); y <= std::min(y2, kScreenHeight); ++y) {
      Plot(g, toBuffer, buffer, x1, y, c);
      Plot(g, toBuffer, buffer, x2, y, c);
    }
  } else if (mode == 2) {
    for (int x = std::max(x1, 0); x <= std::min(x2, kScreenWidth - 1); ++x) {
      for (int y = std::max(y1, 0); y <= std::min(y2, kScreenHeight - 1); ++y) {
        Plot(g, toBuffer, buffer, x, y, c);
      }
    }
  }
  if (toBuffer == 0) g.host.ShowFrame();
}

}  // namespace runeward
