#include "graphics/blitters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "graphics/image.h"

namespace runeward {

namespace {

// A block inside its word array, read only where the array holds it: a pixel that the
// header claims but the array lacks reads as absent.
class SourceBlock {
 public:
  SourceBlock(ConstWords source, int start) : bytes_(BytesOf(source)), size_(ByteCount(source)) {
    if (start < 0 || 2 * static_cast<int64_t>(start) + 4 > size_) return;
    first_ = 2 * static_cast<int64_t>(start) + 4;
    width_ = source[start] / 8;
    height_ = source[start + 1];
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* bytes() const { return bytes_; }
  int64_t size() const { return size_; }
  // Where pixel (0, sy) would be in the bytes.
  int64_t RowStart(int sy) const { return first_ + static_cast<int64_t>(sy) * width_; }
  // Pixel (sx, sy) of the block, or -1 outside the block or beyond the array.
  int At(int sx, int sy) const {
    if (sx < 0 || sx >= width_ || sy < 0 || sy >= height_) return -1;
    const int64_t at = first_ + static_cast<int64_t>(sy) * width_ + sx;
    return at < size_ ? bytes_[at] : -1;
  }

 private:
  const uint8_t* bytes_;
  int64_t size_;
  int64_t first_ = 0;
  int width_ = 0;
  int height_ = 0;
};

// The offsets from..to-1 (of first..last inclusive) at which origin + offset lies on a
// screen side of `limit` pixels. Every pixel a blitter draws is on the screen, so its
// loops need not visit the others: a block whose header claims 4095 x 32767 pixels
// costs no more than one of the screen's size.
struct Visible {
  int from;
  int to;
};
Visible VisibleOffsets(int origin, int first, int last, int limit) {
  const int64_t from = std::max<int64_t>(first, -static_cast<int64_t>(origin));
  const int64_t to = std::min<int64_t>(static_cast<int64_t>(last) + 1, static_cast<int64_t>(limit) - origin);
  return {static_cast<int>(from), static_cast<int>(std::max(from, to))};
}

// Where the blitters that address through the row-offset table put pixel (x, y): the
// buffer byte RowOffsetTable[y] + x, or the screen byte 4 less. Null when that byte lies
// outside the target.
uint8_t* RowTarget(Game& g, int toBuffer, Words target, int x, int y) {
  const int64_t at = static_cast<int64_t>(g.rowOffsetTable[y]) + x;
  if (toBuffer == 0) {
    return at - 4 >= 0 && at - 4 < kScreenPixels ? g.host.screen.data() + (at - 4) : nullptr;
  }
  return at >= 0 && at < ByteCount(target) ? BytesOf(target) + at : nullptr;
}

// Calls draw(pixel, target byte) for every pixel of the block at its own size, as At
// and RowTarget find them (pixels beyond the array and targets outside the target are
// left out), row by row with every check made once per row. Each pixel has a target
// byte of its own (the rows of the row-offset table do not overlap), so the order of
// the pixels does not matter.
template <class Draw>
void ForEachPixel(Game& g, int toBuffer, Words target, const SourceBlock& block, int x, int y,
                  Draw draw) {
  const Visible columns = VisibleOffsets(x, 0, block.width() - 1, kScreenWidth);
  const Visible rows = VisibleOffsets(y, 0, block.height() - 1, kScreenHeight);
  uint8_t* const to = toBuffer == 0 ? g.host.screen.data() : BytesOf(target);
  const int64_t toSize = toBuffer == 0 ? kScreenPixels : ByteCount(target);
  const int64_t screenShift = toBuffer == 0 ? -4 : 0;
  const uint8_t* const from = block.bytes();
  for (int j = rows.from; j < rows.to; ++j) {
    const int64_t sourceRow = block.RowStart(j);
    const int64_t targetRow = static_cast<int64_t>(g.rowOffsetTable[y + j]) + x + screenShift;
    const int64_t first = std::max<int64_t>(columns.from, -targetRow);
    const int64_t end = std::min({static_cast<int64_t>(columns.to), block.size() - sourceRow, toSize - targetRow});
    for (int64_t i = first; i < end; ++i) draw(from[sourceRow + i], to[targetRow + i]);
  }
}

// The loop of the family members that no screen calls, which address their target
// plainly (PlainPixel): for every offset
// (i, j) of a width x height box at (x, y), the block pixel pixelAt(i, j), unless it is
// absent (-1) or transparent, goes to the target as colourOf(pixel).
template <class PixelAt, class ColourOf>
void DrawPlain(Game& g, int toBuffer, Words target, int x, int y, int width, int height,
               int transparentColour, PixelAt pixelAt, ColourOf colourOf) {
  const Visible columns = VisibleOffsets(x, 0, width - 1, kScreenWidth);
  const Visible rows = VisibleOffsets(y, 0, height - 1, kScreenHeight);
  for (int i = columns.from; i < columns.to; ++i) {
    for (int j = rows.from; j < rows.to; ++j) {
      const int c = pixelAt(i, j);
      if (c < 0 || c == transparentColour) continue;
      if (uint8_t* to = PlainPixel(g, toBuffer, target, x + i, y + j)) *to = colourOf(c);
    }
  }
}

uint8_t OwnColour(int c) { return static_cast<uint8_t>(c); }

// The shades of all 256 colours for each brightness shift that makes a difference: a
// shift of 16 or more either way already takes every colour to the end of its ramp. The
// blitters shade every pixel they draw, so they look the shades up.
constexpr int kWidestShift = 16;
constexpr auto kShadeTable = [] {
  std::array<std::array<uint8_t, 256>, 2 * kWidestShift + 1> table{};
  for (int shift = -kWidestShift; shift <= kWidestShift; ++shift) {
    for (int c = 0; c < 256; ++c) {
      table[shift + kWidestShift][c] = ShadePixel(static_cast<uint8_t>(c), shift);
    }
  }
  return table;
}();
const std::array<uint8_t, 256>& ShadesFor(int brightnessShift) {
  return kShadeTable[std::clamp(brightnessShift, -kWidestShift, kWidestShift) + kWidestShift];
}

// Drawing on the screen is a displayed frame.
void EndDrawing(Game& g, int toBuffer) {
  if (toBuffer == 0) g.host.ShowFrame();
}

// Mirrored coordinate of c on a side of n pixels: 2 (n div 2) - 1 - c.
int Mirror(int c, int n) { return 2 * (n / 2) - 1 - c; }

}  // namespace

int GetBit(int v, int n) {
  int result = 0;
  for (int position = 8, weight = 128; position >= 1; --position, weight /= 2) {
    const int q = v / weight;
    if (q == 1) v %= weight;
    if (position == n) result = q;
  }
  return result;
}

int ShadeColour(int c, int brightnessShift) {
  const int s = c % 16 + brightnessShift;
  if (s < 0) return 16 * (c / 16);
  if (s > 15) return 16 * (c / 16) + 15;
  return c + brightnessShift;
}

void DrawBlock(Game& g, int toBuffer, Words target, ConstWords source, int start, int x, int y,
               int colourKey, int drawFlags, int width, int height, int brightnessShift) {
  const SourceBlock block(source, start);
  const int w0 = block.width();
  const int h0 = block.height();
  const int tw = width == kNaturalSize ? w0 : width;
  const int th = height == kNaturalSize ? h0 : height;

  const int16_t key = static_cast<int16_t>(colourKey);
  const int transparent = key % 1024;
  const int group = key / 1024;
  const int16_t flags = static_cast<int16_t>(drawFlags);
  // GetBit of every position in one walk over the weights.
  std::array<int, 9> bit{};
  for (int position = 8, weight = 128, v = flags; position >= 1; --position, weight /= 2) {
    bit[position] = v / weight;
    if (bit[position] == 1) v %= weight;
  }
  const bool mirrorRows = bit[1] == 1;
  const bool mirrorColumns = bit[2] == 1;
  const bool turnClockwise = bit[3] == 1;
  const bool halfTurn = bit[4] == 1;
  const bool turnAnticlockwise = bit[5] == 1;
  const bool blend = bit[6] == 1;
  const bool swapAxes = turnClockwise || turnAnticlockwise;
  const bool flipRows = mirrorRows || turnClockwise || halfTurn;
  const bool flipColumns = mirrorColumns || turnAnticlockwise || halfTurn;
  // The colour a pixel c that is not transparent leaves on the target pixel under it.
  const auto treated = [&](int c, uint8_t under) {
    if (group != 0) c = c % 16 + 16 * group - 16;
    if (blend) c = 16 * (c / 16) + (c % 16) / 2 + (under % 16) / 2;
    return static_cast<uint8_t>(ShadeColour(c, brightnessShift) & 0xFF);
  };

  if (tw == w0 && th == h0 && !swapAxes && !flipRows && !flipColumns) {
    // The block as it is: the same pixels as below, row by row. Without a colour group
    // every colour stays a byte, so the usual cases take the short ways.
    const std::array<uint8_t, 256>& shades = ShadesFor(brightnessShift);
    if (group == 0 && !blend) {
      ForEachPixel(g, toBuffer, target, block, x, y, [&](uint8_t c, uint8_t& to) {
        if (c != transparent) to = shades[c];
      });
    } else if (group == 0) {
      ForEachPixel(g, toBuffer, target, block, x, y, [&](uint8_t c, uint8_t& to) {
        if (c != transparent) to = shades[(c & 0xF0) + (c & 15) / 2 + (to & 15) / 2];
      });
    } else {
      ForEachPixel(g, toBuffer, target, block, x, y, [&](int c, uint8_t& to) {
        if (c != transparent) to = treated(c, to);
      });
    }
  } else if (tw > 0 && th > 0) {
    const double rx = static_cast<double>(w0) / tw;
    const double ry = static_cast<double>(h0) / th;
    const Visible columns = VisibleOffsets(x, 0, tw - 1, kScreenWidth);
    const Visible rows = VisibleOffsets(y, 0, th - 1, kScreenHeight);
    // The source row of each visible target row; at the block's own size it is the row
    // itself (j * 1.0 is exact).
    std::array<int, kScreenHeight> sourceRow{};
    for (int j = rows.from; j < rows.to; ++j) {
      sourceRow[j - rows.from] = th == h0 ? j : static_cast<int>(std::floor(j * ry));
    }
    for (int i = columns.from; i < columns.to; ++i) {
      const int X = x + i;
      const int sourceColumn = tw == w0 ? i : static_cast<int>(std::floor(i * rx));
      for (int j = rows.from; j < rows.to; ++j) {
        const int Y = y + j;
        int sx = sourceColumn;
        int sy = sourceRow[j - rows.from];
        if (swapAxes) std::swap(sx, sy);
        if (flipRows) sy = Mirror(sy, h0);
        if (flipColumns) sx = Mirror(sx, w0);
        const int c = block.At(sx, sy);
        if (c < 0 || c == transparent) continue;
        if (uint8_t* to = RowTarget(g, toBuffer, target, X, Y)) *to = treated(c, *to);
      }
    }
  }
  EndDrawing(g, toBuffer);
}

void DrawTile(Game& g, int toBuffer, Words target, ConstWords source, int start, int x, int y) {
  const SourceBlock block(source, start);
  ForEachPixel(g, toBuffer, target, block, x, y, [](uint8_t c, uint8_t& to) { to = c; });
  EndDrawing(g, toBuffer);
}

void DrawTileShaded(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
                    int y, int transparentColour, int brightnessShift) {
  const SourceBlock block(source, start);
  const std::array<uint8_t, 256>& shades = ShadesFor(brightnessShift);
  ForEachPixel(g, toBuffer, target, block, x, y, [&](uint8_t c, uint8_t& to) {
    if (c != transparentColour) to = shades[c];
  });
  EndDrawing(g, toBuffer);
}

void DrawBlockOutlined(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int outlineColour) {
  const SourceBlock block(source, start);
  const int w0 = block.width();
  const int h0 = block.height();
  DrawPlain(g, toBuffer, target, x, y, w0, h0, transparentColour,
            [&](int i, int j) { return block.At(i, j); }, OwnColour);

  constexpr int kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  const Visible columns = VisibleOffsets(x, -1, w0, kScreenWidth);
  const Visible rows = VisibleOffsets(y, -1, h0, kScreenHeight);
  for (int i = columns.from; i < columns.to; ++i) {
    for (int j = rows.from; j < rows.to; ++j) {
      const bool inside = i >= 0 && i < w0 && j >= 0 && j < h0;
      if (inside && block.At(i, j) != transparentColour) continue;
      int count = 0;
      int sum = 0;
      for (const auto& d : kNeighbours) {
        const int c = block.At(i + d[0], j + d[1]);
        if (c < 0) continue;
        ++count;
        sum += c;
      }
      if (count == 0 || sum == count * transparentColour) continue;
      if (uint8_t* to = PlainPixel(g, toBuffer, target, x + i, y + j)) {
        *to = static_cast<uint8_t>(outlineColour & 0xFF);
      }
    }
  }
  EndDrawing(g, toBuffer);
}

void DrawBlockMirrored(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                       int y, int transparentColour, int mode) {
  const SourceBlock block(source, start);
  const int w0 = block.width();
  const int h0 = block.height();
  const bool columns = mode == 1 || mode == 3;
  const bool rows = mode == 2 || mode == 3;
  DrawPlain(g, toBuffer, target, x, y, w0, h0, transparentColour,
            [&](int i, int j) { return block.At(columns ? Mirror(i, w0) : i, rows ? Mirror(j, h0) : j); },
            OwnColour);
  EndDrawing(g, toBuffer);
}

void DrawSilhouette(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                    int y, int transparentColour, int colour) {
  const SourceBlock block(source, start);
  DrawPlain(g, toBuffer, target, x, y, block.width(), block.height(), transparentColour,
            [&](int i, int j) { return block.At(i, j); },
            [&](int) { return static_cast<uint8_t>(colour & 0xFF); });
  EndDrawing(g, toBuffer);
}

void DrawBlockScaled(Game& g, ConstWords source, int start, int toBuffer, Words target, int x,
                     int y, int transparentColour, int width, int height) {
  const SourceBlock block(source, start);
  // A width or height of 0 (or less) draws nothing.
  if (width > 0 && height > 0) {
    const double rx = static_cast<double>(block.width()) / width;
    const double ry = static_cast<double>(block.height()) / height;
    DrawPlain(g, toBuffer, target, x, y, width, height, transparentColour,
              [&](int i, int j) {
                return block.At(static_cast<int>(std::floor(i * rx)), static_cast<int>(std::floor(j * ry)));
              },
              OwnColour);
  }
  EndDrawing(g, toBuffer);
}

}  // namespace runeward
