#include "world/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>

#include "world/play_frame.h"
#include "world/play_screen_fixture.h"

namespace runeward {
namespace {

using testing::kBackground;
using testing::PlayScreenTest;

using Screen = std::array<uint8_t, kScreenPixels>;

struct WeatherTest : PlayScreenTest {
  void SetUp() override {
    PlayScreenTest::SetUp();
    g.cloud1X = 100;
    g.cloud1Y = 80;
    g.cloud2X = 200;
    g.cloud2Y = 140;
  }
  // A cloud that lightens nothing: parked below the box, with an empty path.
  void ParkCloud2() {
    g.cloud2X = 100;
    g.cloud2Y = 195;
    g.cloud2Shaped = 1;
  }
};

TEST_F(WeatherTest, OnlyTheValueOneBringsWeather) {
  DrawPlayFrame(g);
  const Screen plain = t.host.screen;
  for (int16_t value : {0, 2, -1, 3}) {
    SCOPED_TRACE(value);
    g.cloudy = value;
    g.rainy = value;
    DrawPlayFrame(g);
    EXPECT_EQ(t.host.screen, plain);
    EXPECT_EQ(g.cloud1X, 100);
    EXPECT_EQ(g.cloud1Shaped, 0);
    EXPECT_EQ(g.rainPhase, 0);
  }
}

TEST_F(WeatherTest, CloudsShowFromTheSecondCloudyFrame) {
  g.cloudy = 1;
  DrawPlayFrame(g);
  EXPECT_EQ(ChangedPixels(30, 0, 319, 199), 0) << "the first frame records the paths";
  EXPECT_EQ(g.cloud1Shaped, 1);
  EXPECT_EQ(g.cloud2Shaped, 1);
  EXPECT_EQ(g.cloud1X, 101);
  EXPECT_EQ(g.cloud2X, 202);
  const std::string path1 = g.cloud1Shape;

  DrawPlayFrame(g);
  // Each cloud stays within its box around its anchor, give or take the steps that the
  // replay does not pull back.
  EXPECT_GT(ChangedPixels(102 - 60, 80 - 40, 150, 80 + 40), 0) << "cloud 1";
  EXPECT_GT(ChangedPixels(154, 140 - 35, 204 + 50, 140 + 35), 0) << "cloud 2";
  EXPECT_EQ(ChangedPixels(30, 0, 35, 199), 0) << "nothing at or left of x = 35";
  EXPECT_EQ(ChangedPixels(275, 0, 319, 199), 0);
  EXPECT_EQ(ChangedPixels(0, 0, 319, 38), 0);
  EXPECT_EQ(ChangedPixels(0, 186, 319, 199), 0);
  for (int y = 39; y < 186; ++y) {
    for (int x = 36; x < 275; ++x) ASSERT_LT(Shown(x, y), 16) << "lightened into group 0";
  }
  EXPECT_EQ(g.cloud1Shape, path1) << "the path is kept";
}

TEST_F(WeatherTest, ReplayFollowsTheLettersAndLightensEveryVisit) {
  SaveBackground(0x35);  // group 3, shade 5
  g.cloudy = 1;
  g.cloud1Shaped = 1;
  g.cloud1Shape = "ee" + std::string(397, ' ');
  ParkCloud2();
  DrawPlayFrame(g);
  // Anchor (101, 80): the walker steps right twice and then stays for the other 398
  // positions, lightening its pixel at every one.
  EXPECT_EQ(Shown(101, 80), 0x35) << "the anchor itself is not visited";
  EXPECT_EQ(Shown(102, 80), 7) << "shade 5 + 2, in the first group";
  EXPECT_EQ(Shown(103, 80), 15) << "lightened to the brightest";
  EXPECT_EQ(ChangedPixels(30, 0, 319, 199, 0x35), 2);
}

TEST_F(WeatherTest, ReplayTakesEachLetterAsOnePixelStep) {
  g.cloudy = 1;
  g.cloud1Shaped = 1;
  g.cloud1Shape = "nwsse" + std::string(394, ' ');
  ParkCloud2();
  DrawPlayFrame(g);
  // From (101, 80): n (101, 79), w (100, 79), s (100, 80), s (100, 81), e (101, 81).
  EXPECT_EQ(Shown(101, 79), 7);
  EXPECT_EQ(Shown(100, 79), 7);
  EXPECT_EQ(Shown(100, 80), 7);
  EXPECT_EQ(Shown(100, 81), 7);
  EXPECT_EQ(Shown(101, 81), 15);
  EXPECT_EQ(ChangedPixels(30, 0, 319, 199), 5);
}

TEST_F(WeatherTest, SecondCloudAddsOneShade) {
  g.cloudy = 1;
  g.cloud1X = 100;
  g.cloud1Y = 195;
  g.cloud1Shaped = 1;
  g.cloud2X = 198;
  g.cloud2Y = 100;
  g.cloud2Shaped = 1;
  // The walker ends below the anchor and is lightened 399 times there; the step before
  // it shows one shade per visit.
  g.cloud2Shape = "ss" + std::string(397, ' ');
  DrawPlayFrame(g);
  EXPECT_EQ(Shown(200, 101), kBackground + 1);
  EXPECT_EQ(Shown(200, 102), 15);
}

TEST_F(WeatherTest, CloudDriftingOffTheRightStartsAgainAtTheLeft) {
  g.cloudy = 1;
  g.cloud1X = 289;
  g.cloud1Shaped = 1;
  g.cloud1Shape = std::string(399, 'e');
  ParkCloud2();
  DrawPlayFrame(g);
  EXPECT_EQ(g.cloud1X, 26);
  EXPECT_GE(g.cloud1Y, 50);
  EXPECT_LT(g.cloud1Y, 150);
  EXPECT_EQ(g.cloud1Shaped, 1) << "recorded anew";
  EXPECT_NE(g.cloud1Shape, std::string(399, 'e'));
  EXPECT_EQ(ChangedPixels(30, 0, 319, 199), 0) << "a freshly recorded cloud shows nothing";

  g.cloud2X = 288;
  DrawPlayFrame(g);
  EXPECT_EQ(g.cloud2X, 26) << "the second cloud drifts by two";
}

TEST_F(WeatherTest, RecordedPathHoldsDirectionLettersThenBlanks) {
  g.cloudy = 1;
  DrawPlayFrame(g);
  for (const std::string& path : {g.cloud1Shape, g.cloud2Shape}) {
    ASSERT_EQ(path.size(), 399u);
    const size_t letters = path.find(' ');
    // 400 steps with a move in 8 of 9 draws: far more than 300 letters.
    EXPECT_GT(letters == std::string::npos ? 399 : letters, 300u);
    for (size_t i = 0; i < path.size(); ++i) {
      if (i < letters) {
        ASSERT_NE(std::string("wens").find(path[i]), std::string::npos) << i;
      } else {
        ASSERT_EQ(path[i], ' ') << i;
      }
    }
  }
}

// A cloud lightens each pixel it visits once per visit; it may count the visits of each
// pixel first and lighten it once. Either way the frame is the one that visiting the
// pixels one after another, as the walk's letters go, leaves: walks that run off every
// side of the box, shorter and longer than the 399 letters, with letters that do not
// move, the two clouds over each other, and a walk changed between two frames.
struct ReplayCase {
  const char* name;
  int x1, y1;  // the clouds' anchors before the frame moves them on
  int x2, y2;
  unsigned seed;
  size_t length;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

// A walk of letters: mostly the four directions, and now and then one that does not move.
std::string Walk(unsigned seed, size_t length) {
  std::string walk(length, ' ');
  unsigned v = seed;
  for (char& letter : walk) {
    v = v * 1103515245u + 12345u;
    letter = "nsewnsewnsewx E"[(v >> 16) % 15];
  }
  return walk;
}

// Visits the pixels of a walk from the anchor (x, y) one after another.
void VisitOneByOne(Screen& screen, int x, int y, const std::string& walk, int shade) {
  for (size_t position = 0; position < 400; ++position) {
    const char letter = position < walk.size() ? walk[position] : ' ';
    x += letter == 'e' ? 1 : letter == 'w' ? -1 : 0;
    y += letter == 's' ? 1 : letter == 'n' ? -1 : 0;
    if (x > 35 && x < 275 && y > 38 && y < 186) {
      uint8_t& pixel = screen[kScreenWidth * y + x];
      pixel = static_cast<uint8_t>(std::min(pixel % 16 + shade, 15));
    }
  }
}

class CloudReplayTest : public PlayScreenTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(CloudReplayTest, LeavesWhatVisitingPixelByPixelLeaves) {
  const ReplayCase& c = GetParam();
  // A ground of every group and shade.
  for (int i = 0; i < kScreenPixels; ++i) BytesOf(Words(g.screenBuffer))[4 + i] = static_cast<uint8_t>(i * 7 % 256);
  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
  DrawPlayFrame(g);
  const Screen ground = t.host.screen;
  g.cloudy = 1;
  g.cloud1Shaped = 1;
  g.cloud2Shaped = 1;
  for (unsigned frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    g.cloud1X = static_cast<int16_t>(c.x1);
    g.cloud1Y = static_cast<int16_t>(c.y1);
    g.cloud2X = static_cast<int16_t>(c.x2);
    g.cloud2Y = static_cast<int16_t>(c.y2);
    g.cloud1Shape = Walk(c.seed + frame, c.length);
    g.cloud2Shape = Walk(c.seed + frame + 100, c.length);
    DrawPlayFrame(g);
    Screen expected = ground;
    VisitOneByOne(expected, c.x1 + 1, c.y1, g.cloud1Shape, 2);
    VisitOneByOne(expected, c.x2 + 2, c.y2, g.cloud2Shape, 1);
    for (int i = 0; i < kScreenPixels; ++i) {
      ASSERT_EQ(t.host.screen[i], expected[i]) << "pixel " << i % 320 << ", " << i / 320;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, CloudReplayTest,
    ::testing::Values(ReplayCase{"OverEachOther", 150, 100, 152, 98, 1, 399},
                      ReplayCase{"OffTheLeftAndTop", 36, 40, 40, 39, 2, 399},
                      ReplayCase{"OffTheRightAndBottom", 272, 184, 270, 185, 3, 399},
                      ReplayCase{"ShortWalk", 100, 100, 200, 120, 4, 10},
                      ReplayCase{"LongerThanTheSteps", 100, 100, 200, 120, 5, 450},
                      ReplayCase{"AnchorsOutsideTheBox", 20, 30, 280, 190, 6, 399}),
    [](const auto& info) { return std::string(info.param.name); });

struct RainCase {
  int background;
  int drop;
};

void PrintTo(const RainCase& c, std::ostream* os) { *os << "ground " << c.background; }

class RainTest : public PlayScreenTest, public ::testing::WithParamInterface<RainCase> {};

TEST_P(RainTest, OneDropPerCellOnTheDiagonal) {
  const RainCase c = GetParam();
  SaveBackground(c.background);
  g.rainy = 1;
  for (int phase : {1, 2, 3, 4, 5, 6, 7, 0}) {
    SCOPED_TRACE(phase);
    DrawPlayFrame(g);
    ASSERT_EQ(g.rainPhase, phase);
    EXPECT_EQ(ChangedPixels(30, 0, 319, 199, c.background), 450);
    for (int x = 0; x < 30; ++x) {
      for (int y = 0; y < 15; ++y) {
        const int left = 8 * x + phase + 35;
        int drops = 0;
        for (int dx = -2; dx <= 2; ++dx) drops += Shown(left + dx, 8 * y + phase + 39) == c.drop;
        ASSERT_EQ(drops, 1) << "cell " << x << ", " << y;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ground, RainTest,
                         ::testing::Values(RainCase{5, 56}, RainCase{0x2C, 63},
                                           RainCase{13, 15}, RainCase{0x7F, 15}));

}  // namespace
}  // namespace runeward
