// Picture scripts: a command draws what it names, and a faulty line is refused with the
// file, the line and the first fault on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "databuild/font.h"
#include "databuild/scene.h"
#include "databuild/source_text.h"
#include "support/test_game.h"

namespace runeward::databuild {
namespace {

namespace fs = std::filesystem;

// Run writes its script beside art.txt and inner.txt, so that "use" and "include" find them by
// their bare names.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tile 5 and a sprite "dot" of one pixel, colour 7, in its top left corner.
    Write("art.txt", "colour a 7\ntile 5 block\na.......\n........\n........\n........\n"
                     "........\n........\n........\n........\nsprite dot 2 1\na.\n");
    // This script draws a tile without a "use" of its own, so it works only with the art its
    // includer has chosen.
    Write("inner.txt", "tile 5 3 4\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path Write(const std::string& relative, const std::string& text) {
    runeward::testing::WriteFile(dir_, relative, text);
    return dir_ / relative;
  }
  // Canvas and art cache are new for each call, so nothing drawn or chosen by one script reaches
  // the next. The script file itself is overwritten.
  Canvas Run(const std::string& script) {
    Canvas canvas;
    ArtCache art;
    SceneContext context{font_, art};
    RunScene(Write("scene.txt", script), context, canvas);
    return canvas;
  }
  // Made when the fixture is constructed, so the folder is there before SetUp writes into it.
  fs::path dir_ = runeward::testing::MakeTempDataDir();
  // This is the font of the game's data, not one made for the test, so the text tests check ranges
  // and counts instead of exact pixels.
  Font font_ = ParseFont(fs::path(RUNEWARD_DATA_SOURCE) / "font.txt");
};

TEST_F(SceneTest, ARidgeTakesItsEdgeColourOnlyWhenGiven) {
  const Canvas plain = Run("ridge 0 31 10 40 7 5\n");
  const Canvas edged = Run("ridge 0 31 10 40 7 5 6\n");
  // Column 0: the top of the hill in the edge colour, the ground below it in the fill.
  int top = 0;
  while (top < 200 && edged.Get(0, top) == 0) ++top;
  // An empty column would leave top at 200. The bound also keeps the edge pixel above row 40,
  // which is checked for the fill colour below.
  ASSERT_LT(top, 40);
  EXPECT_EQ(edged.Get(0, top), 6);
  EXPECT_EQ(plain.Get(0, top), 5);
  // The bottom row given in the script, 40, is still filled; row 41 is not.
  EXPECT_EQ(edged.Get(0, 40), 5);
  EXPECT_EQ(edged.Get(0, 41), 0);
}

TEST_F(SceneTest, TextIsPlacedCentredOrAtItsColumn) {
  const Canvas left = Run("text 10 5 15 1 \"I\"\n");
  const Canvas centred = Run("text c40 5 15 1 \"I\" shadow 1\n");
  // Goes column by column, so the result is the leftmost column holding colour 15; the shadow's
  // colour 1 is passed over. With nothing lit it is -1, which both lower bounds refuse.
  auto firstLit = [](const Canvas& c) {
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < 20; ++y)
        if (c.Get(x, y) == 15) return x;
    return -1;
  };
  ASSERT_GE(firstLit(left), 10);
  EXPECT_LT(firstLit(left), 18);
  // Centred on column 40, the letter has to begin left of it, but by no more than 8 pixels.
  EXPECT_LT(firstLit(centred), 40);
  EXPECT_GE(firstLit(centred), 32);
}

struct Pixel {
  int x, y, colour;
};
// The name becomes the end of the test's name, so it may hold only letters and digits and must
// differ from case to case.
struct DrawCase {
  const char* name;
  const char* script;
  std::vector<Pixel> pixels;  // what the picture holds there afterwards
};

// WithParamInterface adds the parameter without bringing in a second ::testing::Test base beside
// the fixture's.
class SceneDrawTest : public SceneTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(SceneDrawTest, DrawsWhatItNames) {
  const Canvas c = Run(GetParam().script);
  for (const Pixel& p : GetParam().pixels) EXPECT_EQ(c.Get(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// A colour written R:S is 16 * R + S: "1:2" is 18, and "1:8" shaded by -2 goes from 24 to 22.
// Boxes include both corners. The sprite is two pixels wide with only the left one set, so
// mirrored at 50 it lights 51. At scale 3 from 90,60 that pixel covers 90..92 and 60..62, which
// leaves 93 blank. The tilefill from 100 to 115 holds two tiles of 8, starting at 100 and 108.
INSTANTIATE_TEST_SUITE_P(
    Commands, SceneDrawTest,
    ::testing::Values(
        // Rectangles take their corners in either order; the frame only the edge.
        DrawCase{"Rectangles", "fill 3\nrect 4 4 2 2 9\nframe 10 10 12 12 1:2\n",
                 {{0, 0, 3}, {2, 2, 9}, {4, 4, 9}, {5, 4, 3}, {10, 11, 18}, {11, 11, 3}}},
        DrawCase{"BevelLightAboveDarkBelow", "bevel 20 20 10 10 1 2\n",
                 {{10, 10, 1}, {10, 19, 1}, {20, 20, 2}, {20, 11, 2}, {15, 15, 0}}},
        DrawCase{"Line", "line 0 5 9 5 3\n", {{0, 5, 3}, {9, 5, 3}, {10, 5, 0}}},
        DrawCase{"DiscAndRing", "disc 50 50 3 4\nring 100 50 5 6\n",
                 {{50, 50, 4}, {53, 50, 4}, {54, 50, 0}, {105, 50, 6}, {100, 50, 0}}},
        DrawCase{"GradientsFromTheFirstShadeToTheSecond", "vgrad 0 0 9 9 2 0 15\nhgrad 20 0 29 9 3 15 0\n",
                 {{5, 0, 32}, {5, 9, 47}, {20, 5, 63}, {29, 5, 48}}},
        DrawCase{"RadialGradientFromItsCentreWithinItsBox", "rgrad 0 0 20 20 10 10 10 3 15 0\n",
                 {{10, 10, 63}, {20, 10, 48}, {21, 10, 0}}},
        DrawCase{"GlowBrightensTheCentreInItsRamp", "fill 1:4\nglow 0 0 20 20 10 10 10 5 3\n",
                 {{10, 10, 16 * 5 + 7}, {0, 0, 20}}},
        DrawCase{"ShadeWithinTheBox", "fill 1:8\nshade 0 0 4 4 -2\n", {{4, 4, 22}, {5, 5, 24}}},
        DrawCase{"RecolourOnlyTheRampNamed", "fill 1:8\nrect 0 0 4 4 3:5\nrecolour 0 0 9 9 3 6\n",
                 {{0, 0, 16 * 6 + 5}, {6, 6, 24}}},
        // The art's tile and sprite: scaled, mirrored, in one colour, repeated over a box.
        DrawCase{"TilesAndSprites",
                 "use art.txt\ntile 5 10 20\ntile 5 30 20 2\nsprite dot 50 60 mirror\n"
                 "sprite dot 70 60 colour 12\nsprite dot 90 60 3\ntilefill 5 100 100 115 107\n",
                 {{10, 20, 7}, {31, 21, 7}, {32, 20, 0}, {51, 60, 7}, {50, 60, 0}, {70, 60, 12},
                  {92, 62, 7}, {93, 60, 0}, {100, 100, 7}, {108, 100, 7}, {116, 100, 0}}},
        DrawCase{"AnIncludedScriptDrawsWithTheArtChosen", "use art.txt\ninclude inner.txt\n", {{3, 4, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

// How many pixels of the picture hold a colour the test accepts.
int Count(const Canvas& c, const std::function<bool(int)>& wanted) {
  // Counts over the whole picture, not just the box a command was given, so a count of zero also
  // rules out stray pixels elsewhere.
  return static_cast<int>(std::count_if(c.pixels.begin(), c.pixels.end(), wanted));
}

TEST_F(SceneTest, NoiseMovesAShareOfPixelsOneShadeEachWay) {
  const Canvas c = Run("fill 1:8\nnoise 0 0 99 99 50 1\n");
  // The box holds 100 * 100 = 10000 pixels. Colour 1:8 is 24, so 23 and 25 are one shade darker
  // and lighter, and the loose bound of 1000 does not tie the test to an exact pattern.
  EXPECT_GT(Count(c, [](int p) { return p == 23; }), 1000);
  EXPECT_GT(Count(c, [](int p) { return p == 25; }), 1000);
  EXPECT_EQ(Count(c, [](int p) { return p != 23 && p != 24 && p != 25; }), 0);
  // A point outside the box keeps the fill.
  EXPECT_EQ(c.Get(150, 150), 24);
}

TEST_F(SceneTest, StarsStayInTheirBox) {
  const Canvas c = Run("stars 0 0 49 49 40 3\n");
  int inside = 0, outside = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) (x <= 50 && y <= 50 ? inside : outside) += c.Get(x, y) != 0;
  // The bounds are loose: 30 lit pixels are enough, and column 50 and row 50, one past the box,
  // still count as inside.
  EXPECT_GE(inside, 30);
  EXPECT_EQ(outside, 0);
}

TEST_F(SceneTest, GradientTextIsInItsRampWithItsOutline) {
  const Canvas c = Run("gradtext c 10 2 4 0 15 \"I\" outline 1\n");
  // Dividing by 16 gives the ramp, so this accepts 64..79, whatever shade the gradient has
  // reached; the outline is the plain colour 1.
  EXPECT_GT(Count(c, [](int p) { return p / 16 == 4; }), 10);
  EXPECT_GT(Count(c, [](int p) { return p == 1; }), 10);
}

struct BadLine {
  const char* script;
  const char* message;  // after "scene.txt:LINE: "
  int line;
};

class SceneFaultTest : public SceneTest, public ::testing::WithParamInterface<BadLine> {};

// Only a SourceError is caught here; any other exception fails the test.
TEST_P(SceneFaultTest, IsRefusedNamingTheLineAndItsFirstFault) {
  try {
    Run(GetParam().script);
    FAIL() << "accepted: " << GetParam().script;
  } catch (const SourceError& error) {
    // Only the end of the message is compared, because the path before it lies in a temporary
    // folder that changes from run to run.
    const std::string want = "scene.txt:" + std::to_string(GetParam().line) + ": " + GetParam().message;
    const std::string message = error.what();
    // Without this check a shorter message would make the unsigned subtraction below wrap round,
    // and substr would throw.
    ASSERT_GE(message.size(), want.size()) << message;
    EXPECT_EQ(message.substr(message.size() - want.size()), want);
  }
}

// Line numbers count from 1. The last case includes scene.txt, the name Run gives the script
// itself, so it would go on including itself without end.
INSTANTIATE_TEST_SUITE_P(
    Lines, SceneFaultTest,
    ::testing::Values(
        BadLine{"fill 1\njump 3\n", "unknown command \"jump\"", 2},
        BadLine{"fill\n", "\"fill\" needs more values", 1},
        BadLine{"rect 1 2 3 4\n", "\"rect\" needs more values", 1},
        BadLine{"bevel 1 2 3 4 5\n", "\"bevel\" needs more values", 1},
        // The words are read in order: a bad number before the end is the fault.
        BadLine{"rect 1 x 3\n", "\"x\" is not a number", 1},
        BadLine{"line 1 2 3 4 16:0\n", "bad colour \"16:0\"", 1},
        BadLine{"glow 0 0 9 9 5 5 3 2\n", "\"glow\" needs more values", 1},
        BadLine{"text c 10 15 1\n", "\"text\" needs more values", 1},
        BadLine{"gradtext c 10 1 2 3 4\n", "\"gradtext\" needs more values", 1},
        BadLine{"text c 10 15 1 \"A\" glow 3\n", "unknown text option \"glow\"", 1},
        BadLine{"text cx 10 15 1 \"A\"\n", "\"x\" is not a number", 1},
        BadLine{"sprite dot 1 2\n", "no art file chosen yet (\"use FILE\")", 1},
        BadLine{"use art.txt\nsprite dot 1\n", "\"sprite\" needs more values", 2},
        // A sprite or tile is looked up before its place is read.
        BadLine{"use art.txt\nsprite nobody x 2\n", "no sprite \"nobody\"", 2},
        BadLine{"use art.txt\ntile 99 x\n", "no tile 99", 2},
        BadLine{"use art.txt\ntilefill 5 0 0 8\n", "\"tilefill\" needs more values", 2},
        BadLine{"use\n", "\"use\" needs more values", 1},
        BadLine{"include scene.txt\n", "includes nest too deep", 1}));

}  // namespace
}  // namespace runeward::databuild
