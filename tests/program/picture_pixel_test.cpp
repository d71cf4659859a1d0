// The pointer's way from a window point to a pixel of the picture: through the same
// layout that draws the picture, black bars included.

#include <gtest/gtest.h>

#include <optional>

#include "program/frame_layout.h"

namespace runeward {
namespace {

struct PointCase {
  const char* name;
  int windowW, windowH;
  LayoutOptions options;
  int x, y;
  std::optional<PicturePixel> pixel;
};

class PixelUnderTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PixelUnderTest, FindsThePixelShownThere) {
  const PointCase& c = GetParam();
  const Rect shown = FrameLayout(c.windowW, c.windowH, 320, 200, c.options);
  EXPECT_EQ(PixelUnder(shown, c.x, c.y, 320, 200), c.pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PixelUnderTest,
    ::testing::Values(
        // 960x720: each pixel of the picture 3 wide and 3.6 high.
        PointCase{"AspectTopLeft", 960, 720, {}, 0, 0, PicturePixel{0, 0}},
        PointCase{"AspectInside", 960, 720, {}, 3 * 39 + 1, 43 * 36 / 10 + 1, PicturePixel{39, 43}},
        PointCase{"AspectRowEdge", 960, 720, {}, 0, 35, PicturePixel{0, 9}},
        PointCase{"AspectNextRow", 960, 720, {}, 0, 36, PicturePixel{0, 10}},
        PointCase{"AspectBottomRight", 960, 720, {}, 959, 719, PicturePixel{319, 199}},
        // Square pixels: 960x600, three by three.
        PointCase{"SquareInside", 960, 600, {false, true}, 3 * 100 + 2, 3 * 50, PicturePixel{100, 50}},
        PointCase{"SquareBottomRight", 960, 600, {false, true}, 959, 599, PicturePixel{319, 199}},
        // A wider window: the picture 960x720 in the middle, bars of 100 on each side.
        PointCase{"LeftBar", 1160, 720, {}, 99, 300, std::nullopt},
        PointCase{"FirstColumnAfterTheBar", 1160, 720, {}, 100, 300, PicturePixel{0, 83}},
        PointCase{"RightBar", 1160, 720, {}, 1060, 300, std::nullopt},
        PointCase{"OutsideTheWindow", 960, 720, {}, -1, 5, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
