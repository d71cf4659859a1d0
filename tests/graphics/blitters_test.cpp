/*
 * Pins down what each blitter leaves in the screen buffer or on the host's screen. Small blocks
 * are built by rule, drawn once over a known background, and then checked both at chosen pixels
 * and by counting every changed pixel, which catches strays. The second half compares the
 * row-at-a-time drawing with DrawPlainly, a slow pixel-by-pixel model of the same rules. A new
 * rule for keys, groups, blending or shading therefore has to be put into that model as well.
 */
#include "graphics/blitters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "support/picture_files.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using testing::BufferPixel;
using testing::TestGame;
using PixelFn = std::function<int(int, int)>;

// A word array holding one w x h block from its first element.
std::vector<int16_t> Block(int w, int h, const PixelFn& pixel) {
  // Four header bytes plus one byte per pixel, rounded up to whole 16-bit words: 8 x 8 takes 34
  // words and 3 x 1 takes 4.
  std::vector<int16_t> words((4 + w * h + 1) / 2, 0);
  // The width is stored multiplied by 8, the height as it is.
  words[0] = static_cast<int16_t>(8 * w);
  words[1] = static_cast<int16_t>(h);
  uint8_t* bytes = BytesOf(Words(words));
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) bytes[4 + w * j + i] = static_cast<uint8_t>(pixel(i, j));
  }
  return words;
}

// Numbers the pixels row by row from 1 to 255 and then starts over, never giving 0, which many
// cases use as the transparent colour. In an 8 x 8 block all 64 values differ, so a wrong source
// pixel is always noticed.
PixelFn Numbered(int w) {
  return [w](int i, int j) { return 1 + (i + w * j) % 255; };
}
PixelFn Solid(int c) {
  return [c](int, int) { return c; };
}

void FillBuffer(Game& g, int colour) {
  // Starts at byte 4 because the buffer begins with a block header that must survive.
  for (int i = 4; i < kScreenBufferBytes; ++i) BytesOf(Words(g.screenBuffer))[i] = static_cast<uint8_t>(colour);
}

// Counts a pixel only if its colour differs from the background, so a case must not draw the
// background's own colour where it wants the pixel counted.
int ChangedPixels(const Game& g, int under) {
  int n = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) n += BufferPixel(g, x, y) != under;
  }
  return n;
}

struct Expect {
  int x, y, colour;
};

// One drawing and its result. The listed pixels show that the right colours landed in the right
// places; the count shows that nothing else was touched.
struct DrawCase {
  const char* name;
  int w, h;
  PixelFn pixel;
  int under;
  // colourKey carries two numbers: the transparent colour, and 1024 times a colour group. So 3 *
  // 1024 means that colour 0 is transparent and everything drawn takes the shades 32 to 47. A key
  // of -1 matches no pixel, and a width or height of -1 keeps the block's own size.
  int x, y, colourKey, flags, width, height, shift;
  std::vector<Expect> expect;
  int changed;  // buffer pixels that differ from `under` afterwards
};

class DrawBlockCase : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawBlockCase, DrawsIntoTheBuffer) {
  const DrawCase& c = GetParam();
  TestGame t;
  Game& g = t.game;
  // DrawBlock finds its rows through this table, so it is built for the 320-pixel width before
  // anything is drawn.
  BuildRowOffsets(g, 320);
  FillBuffer(g, c.under);
  const std::vector<int16_t> block = Block(c.w, c.h, c.pixel);
  const int64_t frames = t.host.framesShown;

  DrawBlock(g, 1, g.screenBuffer, block, 0, c.x, c.y, c.colourKey, c.flags, c.width, c.height,
            c.shift);
  for (const Expect& e : c.expect) {
    EXPECT_EQ(BufferPixel(g, e.x, e.y), e.colour) << "at " << e.x << "," << e.y;
  }
  EXPECT_EQ(ChangedPixels(g, c.under), c.changed);
  EXPECT_EQ(t.host.framesShown, frames);  // drawing into a buffer shows nothing
}

// Defined before the cases below, which copy these functions and call them for their expected
// colours while the list is being built.
const PixelFn kN8 = Numbered(8);
const PixelFn kN32 = Numbered(32);

// Clipping: at x = -3 five of eight columns remain, 5 * 8 = 40 pixels; at y = 196 four rows
// remain, 32 pixels. Shading stays within a group of 16, so 0x2E raised by 3 stops at 0x2F.
// Blending keeps the block's group and adds half of each shade: 0x47 over 0x1C gives 3 + 6 = 9, so
// 0x49, and a shift of 9 then stops at 0x4F. Recolouring into group 3 turns 0x17 into 0x27. Flags
// 0 and 256 ask for no turn or mirroring.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawBlockCase,
    ::testing::Values(
        DrawCase{"OpaqueKeyDrawsColourZero", 2, 1, [](int i, int) { return 5 * i; }, 9, 0, 0, -1,
                 kNoFlags, -1, -1, 0, {{0, 0, 0}, {1, 0, 5}}, 2},
        DrawCase{"KeyZeroLeavesTheTarget", 2, 1, [](int i, int) { return 5 * i; }, 9, 0, 0, 0,
                 kNoFlags, -1, -1, 0, {{0, 0, 9}, {1, 0, 5}}, 1},
        DrawCase{"ClippedAtTheLeft", 8, 8, kN8, 0, -3, 0, -1, kNoFlags, -1, -1, 0,
                 {{0, 0, kN8(3, 0)}, {4, 7, kN8(7, 7)}, {5, 0, 0}, {319, 0, 0}}, 40},
        DrawCase{"ClippedAtTheBottom", 8, 8, kN8, 0, 0, 196, -1, kNoFlags, -1, -1, 0,
                 {{0, 196, kN8(0, 0)}, {7, 199, kN8(7, 3)}}, 32},
        DrawCase{"ShadeSaturatesAtTheTop", 1, 1, Solid(14), 0, 3, 3, 0, kNoFlags, -1, -1, 3,
                 {{3, 3, 15}}, 1},
        DrawCase{"ShadeSaturatesAtTheTopOfItsGroup", 1, 1, Solid(0x2E), 0, 3, 3, 0, kNoFlags, -1,
                 -1, 3, {{3, 3, 0x2F}}, 1},
        DrawCase{"ShadeSaturatesAtTheBottom", 1, 1, Solid(2), 7, 3, 3, 0, kNoFlags, -1, -1, -3,
                 {{3, 3, 0}}, 1},
        DrawCase{"ShadeWithinItsGroup", 1, 1, Solid(37), 0, 3, 3, 0, kNoFlags, -1, -1, -2,
                 {{3, 3, 35}}, 1},
        DrawCase{"BlendKeepsTheGroupAndAveragesShades", 1, 1, Solid(0x47), 0x1C, 3, 3, 0,
                 kBlendFlag, -1, -1, 0, {{3, 3, 0x49}}, 1},
        DrawCase{"BlendThenShade", 1, 1, Solid(0x47), 0x1C, 3, 3, 0, kBlendFlag, -1, -1, 9,
                 {{3, 3, 0x4F}}, 1},
        DrawCase{"HalfSizeTakesEverySecondPixel", 32, 32, kN32, 0, 0, 0, -1, kNoFlags, 16, 16, 0,
                 {{0, 0, kN32(0, 0)}, {1, 0, kN32(2, 0)}, {5, 3, kN32(10, 6)}, {15, 15, kN32(30, 30)}},
                 256},
        DrawCase{"DoubleSizeRepeatsEachPixel", 32, 32, kN32, 0, 0, 0, -1, kNoFlags, 64, 64, 0,
                 {{0, 0, kN32(0, 0)}, {1, 1, kN32(0, 0)}, {2, 0, kN32(1, 0)}, {3, 5, kN32(1, 2)},
                  {63, 63, kN32(31, 31)}},
                 4096},
        DrawCase{"FlagsZeroDrawPlain", 8, 8, kN8, 0, 0, 0, 0, 0, -1, -1, 0,
                 {{0, 0, kN8(0, 0)}, {7, 0, kN8(7, 0)}, {0, 7, kN8(0, 7)}}, 64},
        DrawCase{"Flags256DrawPlain", 8, 8, kN8, 0, 0, 0, 0, 256, -1, -1, 0,
                 {{0, 0, kN8(0, 0)}, {7, 0, kN8(7, 0)}, {0, 7, kN8(0, 7)}}, 64},
        DrawCase{"QuarterTurnClockwise", 8, 8, kN8, 0, 0, 0, 0, 4, -1, -1, 0,
                 {{7, 0, kN8(0, 0)}, {0, 0, kN8(0, 7)}, {7, 7, kN8(7, 0)}, {2, 1, kN8(1, 5)}}, 64},
        DrawCase{"QuarterTurnAnticlockwise", 8, 8, kN8, 0, 0, 0, 0, 16, -1, -1, 0,
                 {{0, 7, kN8(0, 0)}, {0, 0, kN8(7, 0)}, {2, 1, kN8(6, 2)}}, 64},
        DrawCase{"MirrorTopToBottom", 8, 8, kN8, 0, 0, 0, 0, 1, -1, -1, 0,
                 {{0, 0, kN8(0, 7)}, {3, 6, kN8(3, 1)}}, 64},
        DrawCase{"MirrorLeftToRight", 8, 8, kN8, 0, 0, 0, 0, 2, -1, -1, 0,
                 {{0, 0, kN8(7, 0)}, {3, 6, kN8(4, 6)}}, 64},
        DrawCase{"HalfTurn", 8, 8, kN8, 0, 0, 0, 0, 8, -1, -1, 0,
                 {{0, 0, kN8(7, 7)}, {3, 6, kN8(4, 1)}}, 64},
        DrawCase{"ColourGroupTakesTheShadeIntoGroupGMinusOne", 2, 1,
                 [](int i, int) { return i == 0 ? 0x17 : 0; }, 9, 0, 0, 3 * 1024, kNoFlags, -1, -1,
                 0, {{0, 0, 0x27}, {1, 0, 9}}, 1},
        DrawCase{"ColourGroupThenShade", 1, 1, Solid(0x9E), 0, 0, 0, 3 * 1024, kNoFlags, -1, -1,
                 3, {{0, 0, 0x2F}}, 1},
        // An odd side mirrored reads one column outside the block; that column is not drawn.
        DrawCase{"OddWidthMirroredStaysInsideTheBlock", 3, 1, Numbered(3), 0, 0, 0, -1, 2, -1, -1,
                 0, {{0, 0, 2}, {1, 0, 1}, {2, 0, 0}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawBlock, OntoTheScreenIsOneDisplayedFrame) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  const std::vector<int16_t> block = Block(8, 8, kN8);
  const int64_t frames = t.host.framesShown;
  // A second argument of 0 draws on the visible screen, and the placeholder merely fills the place
  // of the buffer. At x = 316 only columns 0 to 3 fit.
  DrawBlock(g, 0, g.placeholder, block, 0, 316, 10, -1, kNoFlags, -1, -1, 0);
  EXPECT_EQ(t.host.framesShown, frames + 1);
  EXPECT_EQ(t.host.screen[320 * 10 + 316], kN8(0, 0));
  EXPECT_EQ(t.host.screen[320 * 17 + 319], kN8(3, 7));
  EXPECT_EQ(t.host.screen[320 * 11 + 0], 0);  // clipped, not wrapped onto the next row
}

TEST(DrawBlock, DrawsOnlyAsMuchAsTheArrayHolds) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  FillBuffer(g, 200);
  // The header claims 8 x 8 pixels; the array holds the first two rows.
  std::vector<int16_t> block = Block(8, 8, kN8);
  // 2 header words and 8 pixel words hold 16 pixels, which is exactly two rows. Drawing has to
  // stop there instead of trusting the header.
  block.resize(2 + 8);
  DrawBlock(g, 1, g.screenBuffer, block, 0, 0, 0, -1, kNoFlags, -1, -1, 0);
  EXPECT_EQ(BufferPixel(g, 7, 1), kN8(7, 1));
  EXPECT_EQ(BufferPixel(g, 0, 2), 200);
  EXPECT_EQ(ChangedPixels(g, 200), 16);
}

TEST(DrawBlock, BlockAtAStartElementOfASheet) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  for (int k = 0; k < 3; ++k) {
    const std::vector<int16_t> tile = Block(8, 8, Solid(10 + k));
    // Tiles lie end to end, kTileWords apart, each with its own header. The start given to
    // DrawBlock below is counted in these words, not in bytes.
    std::copy(tile.begin(), tile.end(), g.tileSheet.begin() + kTileWords * k);
  }
  DrawBlock(g, 1, g.screenBuffer, g.tileSheet, kTileWords * 2, 20, 30, 0, kNoFlags, -1, -1, 0);
  EXPECT_EQ(BufferPixel(g, 20, 30), 12);
  EXPECT_EQ(BufferPixel(g, 27, 37), 12);
  EXPECT_EQ(ChangedPixels(g, 0), 64);
}

// Bits are counted from 1 at the low end. 0xA5 is 10100101 in binary, so positions 1, 3, 6 and 8
// are set; positions 0 and 9 lie outside the byte and give 0.
TEST(GetBit, ReadsTheBitsOfAByte) {
  const int cases[][3] = {{0xA5, 1, 1}, {0xA5, 2, 0}, {0xA5, 3, 1}, {0xA5, 6, 1},
                          {0xA5, 8, 1}, {0xA5, 9, 0}, {0xA5, 0, 0}, {0x20, 6, 1}};
  for (const auto& c : cases) EXPECT_EQ(GetBit(c[0], c[1]), c[2]) << c[0] << " bit " << c[1];
}

TEST(GetBit, AboveAByteGivesTheUnreducedQuotients) {
  // 256 div 2^(n - 1): never 1 at positions 1..6, so 256 asks for no treatment.
  const int expected[] = {256, 128, 64, 32, 16, 8, 4, 2};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(GetBit(256, n), expected[n - 1]) << n;
  EXPECT_EQ(GetBit(256, 9), 0);
  EXPECT_EQ(GetBit(288, 6), 9);  // 288 is not reduced by 256 either
}

TEST(DrawTile, CopiesEveryPixelAndSkipsThoseOffTheScreen) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  FillBuffer(g, 99);
  const std::vector<int16_t> block = Block(8, 8, [](int i, int j) { return (i + j) % 2 ? 7 : 0; });
  DrawTile(g, 1, g.screenBuffer, block, 0, 316, 198);
  EXPECT_EQ(BufferPixel(g, 316, 198), 0);  // colour 0 is copied too
  EXPECT_EQ(BufferPixel(g, 319, 198), 7);
  EXPECT_EQ(BufferPixel(g, 319, 199), 0);
  EXPECT_EQ(BufferPixel(g, 0, 199), 99);  // nothing wraps onto the next row
  // Columns 316 to 319 on rows 198 and 199: 4 * 2 = 8 pixels.
  EXPECT_EQ(ChangedPixels(g, 99), 8);
}

TEST(DrawTileShaded, SkipsTheTransparentColourAndShades) {
  TestGame t;
  Game& g = t.game;
  BuildRowOffsets(g, 320);
  FillBuffer(g, 99);
  // The top left pixel is the transparent 0. The rest are 0x35 in the left column and 0x36 in the
  // right.
  const std::vector<int16_t> block = Block(2, 2, [](int i, int j) { return i + j == 0 ? 0 : 0x35 + i; });
  DrawTileShaded(g, 1, g.screenBuffer, block, 0, 10, 10, 0, -6);
  EXPECT_EQ(BufferPixel(g, 10, 10), 99);
  EXPECT_EQ(BufferPixel(g, 10, 11), 0x30);  // shade 5 - 6 saturates
  EXPECT_EQ(BufferPixel(g, 11, 10), 0x30);  // shade 6 - 6
  EXPECT_EQ(ChangedPixels(g, 99), 3);
}

// Every colour, at shifts inside and well beyond a ramp's 16 shades, drawn plain, blended
// and as a shaded tile, comes out as the brightness rule says for that colour (and, when
// blended, for the colour under it).
TEST(Shading, EveryColourAtEveryShiftFollowsTheRule) {
  // The colour at (i, j) is 16 * j + i, so the block holds all 256 colours once, with one group to
  // a row.
  const std::vector<int16_t> block = Block(16, 16, [](int i, int j) { return 16 * j + i; });
  const auto under = [](int i, int j) { return (7 * i + 3 * j) % 256; };
  for (int shift : {-40, -17, -16, -15, -3, -1, 0, 1, 5, 15, 16, 17, 40}) {
    TestGame t;
    Game& g = t.game;
    BuildRowOffsets(g, 320);
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 16; ++i) {
        // Three copies of the same background, one for each way of drawing. They are 20 pixels
        // apart and 16 wide, so no drawing touches another's ground.
        for (int x0 : {0, 20, 40}) {
          BytesOf(Words(g.screenBuffer))[4 + 320 * j + x0 + i] = static_cast<uint8_t>(under(i, j));
        }
      }
    }
    // Key -1: no colour is transparent.
    DrawBlock(g, 1, g.screenBuffer, block, 0, 0, 0, -1, kNoFlags, kNaturalSize, kNaturalSize, shift);
    DrawBlock(g, 1, g.screenBuffer, block, 0, 20, 0, -1, kBlendFlag, kNaturalSize, kNaturalSize,
              shift);
    DrawTileShaded(g, 1, g.screenBuffer, block, 0, 40, 0, -1, shift);
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 16; ++i) {
        const int c = 16 * j + i;
        const int shaded = ShadeColour(c, shift) & 0xFF;
        // Both shades are halved before they are added, so the sum is at most 7 + 7 = 14 and
        // cannot spill into the next group; only the shift afterwards can reach a ramp's end. The
        // expected values come from ShadeColour itself, so this test ties the blitters to that
        // function, while the fixed numbers in the cases above tie down the rule.
        const int blended = ShadeColour(16 * (c / 16) + (c % 16) / 2 + under(i, j) % 16 / 2, shift) & 0xFF;
        ASSERT_EQ(BufferPixel(g, i, j), shaded) << "colour " << c << " shift " << shift;
        ASSERT_EQ(BufferPixel(g, 20 + i, j), blended) << "colour " << c << " shift " << shift;
        ASSERT_EQ(BufferPixel(g, 40 + i, j), shaded) << "tile, colour " << c << " shift " << shift;
      }
    }
  }
}

TEST(DrawBlockOutlined, PaintsTheCellsBesideTheBlockButNotItsCorners) {
  TestGame t;
  Game& g = t.game;
  FillBuffer(g, 0);
  const std::vector<int16_t> block = Block(2, 2, Solid(5));
  DrawBlockOutlined(g, block, 0, 1, g.screenBuffer, 10, 10, 0, 9);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(BufferPixel(g, 10 + i, 10), 5);
    EXPECT_EQ(BufferPixel(g, 10 + i, 11), 5);
    EXPECT_EQ(BufferPixel(g, 10 + i, 9), 9);
    EXPECT_EQ(BufferPixel(g, 10 + i, 12), 9);
    EXPECT_EQ(BufferPixel(g, 9, 10 + i), 9);
    EXPECT_EQ(BufferPixel(g, 12, 10 + i), 9);
  }
  EXPECT_EQ(BufferPixel(g, 9, 9), 0);
  // 4 pixels of the block and 2 on each of its four sides make 12.
  EXPECT_EQ(ChangedPixels(g, 0), 12);
}

// Mode 1 swaps left and right, 2 swaps top and bottom, and 3 does both. Beware that DrawBlock's
// flags 1 and 2 mean these two the other way round.
TEST(DrawBlockMirrored, ModesAndAnOddSide) {
  struct Case {
    int mode, w;
    std::vector<int> row0;  // what the target's top row shows
  };
  // At width 3 the mirrored row reads source column 1 - i: 2, then 1, then column -1. That last
  // one lies outside the block, so the target keeps its 99.
  const Case cases[] = {{1, 4, {4, 3, 2, 1}}, {2, 4, {5, 6, 7, 8}}, {3, 4, {8, 7, 6, 5}},
                        {0, 4, {1, 2, 3, 4}}, {1, 3, {2, 1, 99}}};
  for (const Case& c : cases) {
    TestGame t;
    Game& g = t.game;
    FillBuffer(g, 99);
    const std::vector<int16_t> block = Block(c.w, 2, [&](int i, int j) { return 1 + i + c.w * j; });
    DrawBlockMirrored(g, block, 0, 1, g.screenBuffer, 0, 0, 0, c.mode);
    for (int i = 0; i < c.w; ++i) {
      EXPECT_EQ(BufferPixel(g, i, 0), c.row0[i]) << "mode " << c.mode << " width " << c.w << " at " << i;
    }
  }
}

// Colour 0 stays transparent, and 33 is replaced by the given colour 4.
TEST(DrawSilhouette, DrawsTheShapeInOneColour) {
  TestGame t;
  Game& g = t.game;
  const std::vector<int16_t> block = Block(2, 1, [](int i, int) { return i == 0 ? 0 : 33; });
  DrawSilhouette(g, block, 0, 0, g.placeholder, 318, 0, 0, 4);
  EXPECT_EQ(t.host.screen[318], 0);
  EXPECT_EQ(t.host.screen[319], 4);
}

TEST(DrawBlockScaled, ScalesAndDrawsNothingAtSizeZero) {
  TestGame t;
  Game& g = t.game;
  FillBuffer(g, 99);
  const std::vector<int16_t> block = Block(2, 2, Numbered(2));
  // A zero width or a zero height alone is enough to draw nothing.
  DrawBlockScaled(g, block, 0, 1, g.screenBuffer, 0, 0, 0, 0, 4);
  DrawBlockScaled(g, block, 0, 1, g.screenBuffer, 0, 0, 0, 4, 0);
  EXPECT_EQ(ChangedPixels(g, 99), 0);
  // Doubling 2 x 2 to 4 x 4 repeats each pixel in a 2 x 2 square: (1, 1) still shows pixel 1, (2,
  // 1) shows 2 and (3, 3) shows 4.
  DrawBlockScaled(g, block, 0, 1, g.screenBuffer, 0, 0, 0, 4, 4);
  EXPECT_EQ(BufferPixel(g, 1, 1), 1);
  EXPECT_EQ(BufferPixel(g, 2, 1), 2);
  EXPECT_EQ(BufferPixel(g, 3, 3), 4);
  EXPECT_EQ(ChangedPixels(g, 99), 16);
}

// The blitters draw a block at its own size a row (or two rows) at a time, eight pixels
// together, and the pixels left over one by one. Every way through them leaves the
// bytes that drawing the block pixel by pixel, by the rule, leaves: sizes that fill
// words and pairs of rows or leave pixels over, blocks clipped at every side, keys that
// are and are not in the block, blending, shifts both ways and past a ramp's end, a
// colour group, and a block drawn from the very buffer it is drawn on.
struct RowsCase {
  const char* name;
  int w, h, x, y;
  int colourKey, flags, shift;
  bool fromItself = false;  // the block lies in the screen buffer it is drawn on
};

// What drawing the block pixel by pixel, row after row, leaves in a copy of the buffer:
// source(k) is byte k of the source array as it stands (the copy itself, for a block
// drawn from its own buffer).
using SourceByte = std::function<int(std::vector<uint8_t>&, int64_t)>;
void DrawPlainly(std::vector<uint8_t>& buffer, const SourceByte& source, int64_t sourceBytes,
                 int first, int w, int h, int x, int y, int transparent, int group, bool blend,
                 int shift) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // first is the byte at which the block's header starts; the pixels follow 4 bytes later.
      const int64_t at = first + 4 + static_cast<int64_t>(w) * j + i;
      const int X = x + i;
      const int Y = y + j;
      // Checked before the source is read, because a block may claim more pixels than its array
      // holds.
      if (at >= sourceBytes || X < 0 || X > 319 || Y < 0 || Y > 199) continue;
      int c = source(buffer, at);
      // Transparency is decided by the colour as stored, so this has to come before the group and
      // the blend change it.
      if (c == transparent) continue;
      uint8_t& to = buffer[4 + 320 * Y + X];
      // The order matters: the group first, so that blending keeps the new group, and the shift
      // last, so that it applies to the mixed shade. For group 3, 0x17 becomes 7 + 48 - 16 = 0x27.
      if (group != 0) c = c % 16 + 16 * group - 16;
      if (blend) c = 16 * (c / 16) + (c % 16) / 2 + (to % 16) / 2;
      to = static_cast<uint8_t>(ShadeColour(c, shift) & 0xFF);
    }
  }
}

class DrawRowsCase : public ::testing::TestWithParam<RowsCase> {};

TEST_P(DrawRowsCase, LeavesWhatDrawingPixelByPixelLeaves) {
  const RowsCase& c = GetParam();
  // Pixels of every colour, the key's among them, and a buffer of every colour under them.
  const auto pixel = [&](int i, int j) { return (i * 37 + j * 101 + (i ^ j) * 7) % 256; };
  const std::vector<int16_t> block = Block(c.w, c.h, pixel);
  // Splits the key as DrawBlock is expected to: 3 * 1024 gives key 0 and group 3, -1 gives key -1
  // and group 0, and 300 stays 300, which no 8-bit pixel can equal.
  const int key = static_cast<int16_t>(c.colourKey) % 1024;
  const int group = static_cast<int16_t>(c.colourKey) / 1024;
  const bool blend = c.flags == kBlendFlag;
  // The three blitters that draw at the block's own size, each over the same buffer.
  enum Blitter { kBlock, kShaded, kCopy };
  for (Blitter blitter : {kBlock, kShaded, kCopy}) {
    // Only DrawBlock takes a group or the blend flag, so the other two have nothing to be compared
    // with in those cases.
    if (blitter != kBlock && (group != 0 || blend)) continue;
    SCOPED_TRACE(blitter);
    TestGame t;
    Game& g = t.game;
    BuildRowOffsets(g, 320);
    uint8_t* bytes = BytesOf(Words(g.screenBuffer));
    for (int k = 4; k < kScreenBufferBytes; ++k) bytes[k] = static_cast<uint8_t>((k * 13) % 251);
    std::span<const int16_t> source = block;
    int start = 0;
    if (c.fromItself) {
      // The block at element 40 of the buffer: its pixels from byte 84 of row 0 on.
      start = 40;
      // The block overwrites part of the background, so this must happen before the buffer is
      // copied into expected.
      std::copy(block.begin(), block.end(), g.screenBuffer.begin() + start);
      source = g.screenBuffer;
    }
    // Taken after the block is in place and before any blitter runs, so that both drawings start
    // from the same bytes.
    std::vector<uint8_t> expected(bytes, bytes + kScreenBufferBytes);
    const std::vector<uint8_t> blockBytes(BytesOf(ConstWords(block)), BytesOf(ConstWords(block)) + ByteCount(block));
    // For a block drawn from its own buffer, this reads the model's current bytes and not a saved
    // copy: a pixel that was already drawn over is read back changed, and the blitter has to do
    // the same.
    const SourceByte sourceByte = [&](std::vector<uint8_t>& now, int64_t at) {
      return c.fromItself ? now[at] : blockBytes[at];
    };
    const int64_t sourceBytes = ByteCount(source);
    switch (blitter) {
      case kBlock:
        DrawBlock(g, 1, g.screenBuffer, source, start, c.x, c.y, c.colourKey, c.flags, kNaturalSize,
                  kNaturalSize, c.shift);
        // start counts 16-bit elements and the model counts bytes, hence the doubling.
        DrawPlainly(expected, sourceByte, sourceBytes, 2 * start, c.w, c.h, c.x, c.y, key, group, blend,
                    c.shift);
        break;
      case kShaded:
        DrawTileShaded(g, 1, g.screenBuffer, source, start, c.x, c.y, c.colourKey, c.shift);
        DrawPlainly(expected, sourceByte, sourceBytes, 2 * start, c.w, c.h, c.x, c.y, c.colourKey, 0, false,
                    c.shift);
        break;
      case kCopy:
        DrawTile(g, 1, g.screenBuffer, source, start, c.x, c.y);
        // DrawTile copies everything, so the model gets a key that matches nothing, no group, no
        // blend and no shift, whatever the case says.
        DrawPlainly(expected, sourceByte, sourceBytes, 2 * start, c.w, c.h, c.x, c.y, -1, 0, false, 0);
        break;
    }
    for (int k = 4; k < kScreenBufferBytes; ++k) {
      ASSERT_EQ(bytes[k], expected[k]) << "pixel " << (k - 4) % 320 << ", " << (k - 4) / 320;
    }
  }
}

// Sizes are picked around steps of eight pixels and pairs of rows: 13 wide is one step and 5 over,
// 7 rows leave one without a partner, and 3 wide never fills a step. At (-5, -6) only 3 columns
// and 2 rows of the sprite remain. The 330-wide block at -4 shows its columns 4 to 323 and is cut
// on both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawRowsCase,
    ::testing::Values(
        RowsCase{"SpriteWhole", 8, 8, 100, 60, 0, kNoFlags, -2},
        RowsCase{"SpriteOddRowsLeaveOneRowOver", 8, 7, 100, 60, 0, kNoFlags, 3},
        RowsCase{"SpriteClippedLeft", 8, 8, -3, 60, 0, kNoFlags, -2},
        RowsCase{"SpriteClippedRight", 8, 8, 315, 60, 0, kNoFlags, -2},
        RowsCase{"SpriteClippedTop", 8, 8, 100, -3, 0, kNoFlags, -2},
        RowsCase{"SpriteClippedBottom", 8, 8, 100, 195, 0, kNoFlags, -2},
        RowsCase{"SpriteClippedCorner", 8, 8, -5, -6, 0, kNoFlags, 1},
        RowsCase{"SpriteBlended", 8, 8, 100, 60, 0, kBlendFlag, -2},
        RowsCase{"SpriteBlendedClipped", 8, 8, 317, 198, 0, kBlendFlag, 3},
        RowsCase{"OpaqueKey", 8, 8, 100, 60, -1, kNoFlags, 0},
        RowsCase{"KeyOfAnotherColour", 8, 8, 100, 60, 44, kNoFlags, -3},
        RowsCase{"KeyOfNoColour", 8, 8, 100, 60, 300, kNoFlags, -3},
        RowsCase{"ShiftPastTheRampEnds", 8, 8, 100, 60, 0, kNoFlags, -20},
        RowsCase{"ShiftPastTheTop", 8, 8, 100, 60, 0, kBlendFlag, 17},
        RowsCase{"ColourGroup", 8, 8, 100, 60, 3 * 1024, kNoFlags, -2},
        RowsCase{"WordsAndPixelsOver", 13, 5, 40, 30, 0, kNoFlags, -1},
        RowsCase{"WideBlockClippedBothSides", 330, 3, -4, 10, 0, kBlendFlag, 2},
        RowsCase{"NarrowerThanAWord", 3, 4, 318, 100, 0, kNoFlags, 2},
        RowsCase{"SixteenWide", 16, 16, 279, 140, 0, kNoFlags, 0},
        // Its first row read from bytes 84.. as the row drawn over bytes 90.. goes on.
        RowsCase{"FromItsOwnBuffer", 8, 8, 86, 0, 0, kNoFlags, -2, true},
        RowsCase{"FromItsOwnBufferBlended", 16, 4, 90, 0, 0, kBlendFlag, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
