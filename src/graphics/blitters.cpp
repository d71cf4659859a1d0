#include "graphics/blitters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/image.h"
#include "graphics/pixel_lanes.h"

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

// The n pixels of a row from f to t: eight at a time through kernel.Lanes(pixels,
// under) while `words` and eight are left, the others one by one through
// kernel.Pixel(pixel, under). (Kept out of line: the rows of a sprite or a tile, eight
// pixels wide, go round it, and their loop stays short.)
template <class Kernel>
[[gnu::noinline]] void DrawRowPart(const uint8_t* f, uint8_t* t, int64_t n, bool words, const Kernel kernel) {
  if (words) {
    for (; n >= 8; n -= 8, f += 8, t += 8) lanes::Store(t, kernel.Lanes(lanes::Load(f), lanes::Load(t)));
  }
  for (; n > 0; --n, ++f, ++t) *t = kernel.Pixel(*f, *t);
}

// Draws the block at its own size, as At and RowTarget find its pixels (pixels beyond
// the array and targets outside the target are left out), row by row with every check
// made once per row. Each pixel has a target byte of its own (the rows of the
// row-offset table do not overlap), so the order of the pixels does not matter, and a
// row goes eight pixels at a time where it can. A block read from the very bytes it is
// drawn on goes one pixel at a time throughout, each pixel read after the ones before
// it have been drawn.
template <class Kernel>
void DrawRows(Game& g, int toBuffer, Words target, const SourceBlock& block, int x, int y,
              const Kernel kernel) {
  const Visible columns = VisibleOffsets(x, 0, block.width() - 1, kScreenWidth);
  const Visible rows = VisibleOffsets(y, 0, block.height() - 1, kScreenHeight);
  // Everything the rows need is held here: a byte drawn could otherwise be any of it, to
  // be read again for every row.
  uint8_t* const to = toBuffer == 0 ? g.host.screen.data() : BytesOf(target);
  const int64_t toSize = toBuffer == 0 ? kScreenPixels : ByteCount(target);
  const int64_t left = static_cast<int64_t>(x) + (toBuffer == 0 ? -4 : 0);
  const uint8_t* const from = block.bytes();
  const int64_t fromSize = block.size();
  const int64_t rowBytes = block.width();
  const int32_t* const rowOffsets = g.rowOffsetTable.data() + y;
  const auto address = [](const uint8_t* p) { return reinterpret_cast<uintptr_t>(p); };
  const bool words = address(to + toSize) <= address(from) || address(from + fromSize) <= address(to);
  const int64_t firstRow = block.RowStart(rows.from);
  // Sprites and tiles are seen whole almost always: every row whole in the source and
  // on the screen, so that only its place in the target is left to check. A row of
  // eight pixels is one word, and two such rows, one after the other in the source, are
  // drawn as a pair when their targets lie apart.
  const bool whole = words && columns.from == 0 && columns.to == rowBytes &&
                     firstRow + (rows.to - rows.from) * rowBytes <= fromSize;
  const auto inTarget = [&](int64_t targetRow) { return targetRow >= 0 && targetRow + rowBytes <= toSize; };
  int j = rows.from;
  int64_t sourceRow = 0;  // from the first visible row
  if (whole && rowBytes == 8) {
    for (; j + 1 < rows.to; j += 2, sourceRow += 16) {
      const int64_t targetRow = rowOffsets[j] + left;
      const int64_t nextRow = rowOffsets[j + 1] + left;
      if (!inTarget(targetRow) || !inTarget(nextRow) || (nextRow - targetRow < 8 && targetRow - nextRow < 8)) break;
      lanes::Pair source;
      std::memcpy(&source, from + firstRow + sourceRow, sizeof source);
      uint8_t* const t = to + targetRow;
      uint8_t* const next = to + nextRow;
      const lanes::Pair drawn = kernel.Lanes(source, lanes::Pair{lanes::Load(t), lanes::Load(next)});
      lanes::Store(t, drawn[0]);
      lanes::Store(next, drawn[1]);
    }
  }
  for (; j < rows.to; ++j, sourceRow += rowBytes) {
    const int64_t targetRow = rowOffsets[j] + left;
    const uint8_t* const f = from + firstRow + sourceRow;
    if (whole && inTarget(targetRow)) {
      uint8_t* const t = to + targetRow;
      if (rowBytes == 8) {
        lanes::Store(t, kernel.Lanes(lanes::Load(f), lanes::Load(t)));
      } else {
        DrawRowPart(f, t, rowBytes, true, kernel);
      }
    } else {
      const int64_t first = std::max<int64_t>(columns.from, -targetRow);
      const int64_t end = std::min({static_cast<int64_t>(columns.to), fromSize - firstRow - sourceRow, toSize - targetRow});
      if (end > first) DrawRowPart(f + first, to + targetRow + first, end - first, words, kernel);
    }
  }
}

// The row kernels of DrawRows. Each gives a pixel's colour on its target from the
// pixel and the byte under it, alone and in eight lanes alike.

// Every pixel as it is.
struct CopyKernel {
  template <class W>
  W Lanes(W pixels, W) const { return pixels; }
  uint8_t Pixel(uint8_t c, uint8_t) const { return c; }
};

// Pixels of the transparent colour leave what is under them; the others are shaded,
// blended with what is under them first when `blend`.
template <bool blend>
class ShadeKernel {
 public:
  ShadeKernel(int transparent, int shift)
      : transparent_(transparent), shades_(ShadesFor(shift)), key_(transparent), shift_(shift) {}
  template <class W>
  W Lanes(W pixels, W under) const {
    const W mixed = blend ? lanes::Blend(pixels, under) : pixels;
    return lanes::Merge(shift_.Apply(mixed), under, key_.Lanes(pixels));
  }
  uint8_t Pixel(uint8_t c, uint8_t under) const {
    if (c == transparent_) return under;
    return shades_[blend ? (c & 0xF0) + (c & 15) / 2 + (under & 15) / 2 : c];
  }

 private:
  int transparent_;
  const std::array<uint8_t, 256>& shades_;
  lanes::Key key_;
  lanes::Shift shift_;
};

// Any rule of one pixel, applied to each lane in turn.
template <class Rule>
struct EachPixelKernel {
  Rule rule;
  template <class W>
  W Lanes(W pixels, W under) const {
    std::array<uint8_t, sizeof(W)> p{};
    std::array<uint8_t, sizeof(W)> u{};
    std::memcpy(p.data(), &pixels, sizeof pixels);
    std::memcpy(u.data(), &under, sizeof under);
    for (size_t k = 0; k < p.size(); ++k) u[k] = rule(p[k], u[k]);
    std::memcpy(&under, u.data(), sizeof under);
    return under;
  }
  uint8_t Pixel(uint8_t c, uint8_t under) const { return rule(c, under); }
};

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
    if (group == 0 && !blend) {
      DrawRows(g, toBuffer, target, block, x, y, ShadeKernel<false>(transparent, brightnessShift));
    } else if (group == 0) {
      DrawRows(g, toBuffer, target, block, x, y, ShadeKernel<true>(transparent, brightnessShift));
    } else {
      const auto rule = [&](uint8_t c, uint8_t under) { return c == transparent ? under : treated(c, under); };
      DrawRows(g, toBuffer, target, block, x, y, EachPixelKernel<decltype(rule)>{rule});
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
  DrawRows(g, toBuffer, target, block, x, y, CopyKernel{});
  EndDrawing(g, toBuffer);
}

void DrawTileShaded(Game& g, int toBuffer, Words target, ConstWords source, int start, int x,
                    int y, int transparentColour, int brightnessShift) {
  const SourceBlock block(source, start);
  DrawRows(g, toBuffer, target, block, x, y, ShadeKernel<false>(transparentColour, brightnessShift));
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
