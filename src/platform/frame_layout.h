#pragma once
// Where the 320x200 picture goes in a window of any size: shown as 4:3 (the pixels of
// the original display were taller than wide), scaled by a whole number where the
// window allows it, centred with black bars around it.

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

}  // namespace runeward
