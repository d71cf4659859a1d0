#include "program/frame_layout.h"

#include <cstdint>

#include <algorithm>

namespace runeward {

Rect FrameLayout(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                 LayoutOptions options) {
  if (windowWidth <= 0 || windowHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    return {};
  }
  // The shape the picture is shown in: 4:3 with aspect correction, else its own.
  int shapeW = pictureWidth;
  int shapeH = options.aspectCorrection ? pictureWidth * 3 / 4 : pictureHeight;

  Rect r;
  int whole = std::min(windowWidth / shapeW, windowHeight / shapeH);
  if (options.integerScaling && whole >= 1) {
    r.w = shapeW * whole;
    r.h = shapeH * whole;
  } else {
    // Fit as large as the window allows, keeping the shape.
    if (static_cast<long>(windowWidth) * shapeH <= static_cast<long>(windowHeight) * shapeW) {
      r.w = windowWidth;
      r.h = static_cast<int>(static_cast<long>(windowWidth) * shapeH / shapeW);
    } else {
      r.h = windowHeight;
      r.w = static_cast<int>(static_cast<long>(windowHeight) * shapeW / shapeH);
    }
  }
  r.x = (windowWidth - r.w) / 2;
  r.y = (windowHeight - r.h) / 2;
  return r;
}

std::optional<PicturePixel> PixelUnder(const Rect& shown, int x, int y, int pictureWidth,
                                       int pictureHeight) {
  if (shown.w <= 0 || shown.h <= 0) return std::nullopt;
  if (x < shown.x || y < shown.y || x >= shown.x + shown.w || y >= shown.y + shown.h) {
    return std::nullopt;
  }
  // Whole pixels of the window each show one pixel of the picture, so the scaling is
  // exact integer arithmetic.
  return PicturePixel{static_cast<int>(static_cast<int64_t>(x - shown.x) * pictureWidth / shown.w),
                      static_cast<int>(static_cast<int64_t>(y - shown.y) * pictureHeight / shown.h)};
}

}  // namespace runeward
