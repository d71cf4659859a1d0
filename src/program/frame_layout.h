#pragma once
// Where the 320x200 picture goes in a window of any size: shown as 4:3 (the pixels of
// the original display were taller than wide), scaled by a whole number where the
// window allows it, centred with black bars around it.

#include <optional>

namespace runeward {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct LayoutOptions {
  bool aspectCorrection = true;
  bool integerScaling = true;
};

// picture: the source size in pixels (320x200 for graphics, 640x400 for the text screen).
Rect FrameLayout(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                 LayoutOptions options = {});

struct PicturePixel {
  int x = 0, y = 0;
  bool operator==(const PicturePixel&) const = default;
};
// The pixel of the picture shown in `shown` (a rectangle of FrameLayout) under the point
// (x, y) of the window; nothing over the black bars.
std::optional<PicturePixel> PixelUnder(const Rect& shown, int x, int y, int pictureWidth,
                                       int pictureHeight);

}  // namespace runeward
