#include "screens/intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "scripted_game.h"

namespace runeward {
namespace {

using testing::BspFile;
using testing::FilledScreenFile;
using testing::Picture;
using testing::ScreenPixel;
using testing::ScriptedGame;

constexpr uint8_t kFirstColour = 250;

// A logo whose 40x40 square (bx, by) is one colour of its own, square (0, 0) colour 0.
Picture Logo(int base) {
  Picture p(kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      int square = x / 40 + 8 * (y / 40);
      p.At(x, y) = static_cast<uint8_t>(square == 0 ? 0 : base + square);
    }
  }
  return p;
}

struct IntroRun {
  explicit IntroRun(const std::string& script) : s(script) {
    s.Write("quintavo.bsp", FilledScreenFile(kFirstColour));
    s.Write("logo2.bsp", BspFile(logos[0]));
    s.Write("gfxlogo.bsp", BspFile(logos[1]));
    s.host.onFrame = [this] { frames.push_back(s.host.screen); };
  }

  // Which logo the screen shows in full: 0, 1, or -1 for neither.
  int LogoShown(const std::array<uint8_t, kScreenPixels>& screen) const {
    for (int i = 0; i < 2; ++i) {
      if (std::equal(screen.begin(), screen.end(), logos[i].pixels.begin())) return i;
    }
    return -1;
  }

  // The squares of a frame that show the logo, each checked pixel by pixel; a square
  // half revealed counts as wrong.
  std::set<int> RevealedSquares(const std::array<uint8_t, kScreenPixels>& screen, int logo,
                                bool& mixed) const {
    std::set<int> squares;
    for (int square = 0; square < 40; ++square) {
      int logoPixels = 0;
      for (int y = 40 * (square / 8); y < 40 * (square / 8) + 40; ++y) {
        for (int x = 40 * (square % 8); x < 40 * (square % 8) + 40; ++x) {
          uint8_t p = screen[kScreenWidth * y + x];
          if (p == logos[logo].At(x, y)) ++logoPixels;
          else if (p != kFirstColour) mixed = true;
        }
      }
      if (logoPixels == 1600) squares.insert(square);
      else if (logoPixels != 0) mixed = true;
    }
    return squares;
  }

  ScriptedGame s;
  std::array<Picture, 2> logos = {Logo(10), Logo(100)};
  std::vector<std::array<uint8_t, kScreenPixels>> frames;
};

TEST(IntroTest, EverySquareOfTheLogoReplacesThePictureOnce) {
  std::set<int> logosSeen;
  for (int seed = 1; seed <= 12; ++seed) {
    IntroRun run("idle\ntap Space\nidle\npress Enter\n");
    run.s.game.random.Randomize(seed);

    ASSERT_EQ(run.s.Run(ShowIntro), std::nullopt) << "seed " << seed;

    // The first picture, then one frame for each square.
    ASSERT_EQ(run.frames.size(), 41u) << "seed " << seed;
    EXPECT_TRUE(std::all_of(run.frames[0].begin(), run.frames[0].end(),
                            [](uint8_t p) { return p == kFirstColour; }));
    const int logo = run.LogoShown(run.s.host.screen);
    ASSERT_NE(logo, -1) << "seed " << seed;
    logosSeen.insert(logo);

    std::set<int> before;
    std::vector<int> order;
    for (size_t f = 1; f < run.frames.size(); ++f) {
      bool mixed = false;
      std::set<int> now = run.RevealedSquares(run.frames[f], logo, mixed);
      EXPECT_FALSE(mixed) << "frame " << f;
      ASSERT_EQ(now.size(), before.size() + 1) << "frame " << f;
      ASSERT_TRUE(std::includes(now.begin(), now.end(), before.begin(), before.end()));
      for (int square : now) {
        if (!before.count(square)) order.push_back(square);
      }
      before = now;
    }
    EXPECT_EQ(before.size(), 40u);
    // The order is not simply left to right, top to bottom.
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "seed " << seed;
    // Waiting: for the first key before the reveal, then for the release and a new key.
    EXPECT_EQ(run.s.host.blockedAtFrames.front(), 1) << "seed " << seed;
  }
  EXPECT_EQ(logosSeen, (std::set<int>{0, 1}));
}

TEST(IntroTest, AKeyHeldAtTheStartRevealsAtOnceAndMustBeReleased) {
  IntroRun run("idle\nrelease Space\nidle\npress Enter\n");
  run.s.host.PressKey(scan::kSpace);

  ASSERT_EQ(run.s.Run(ShowIntro), std::nullopt);

  // No wait before the reveal; the first wait comes with all 40 squares shown, while
  // the key is still down.
  ASSERT_FALSE(run.s.host.blockedAtFrames.empty());
  EXPECT_EQ(run.s.host.blockedAtFrames.front(), 41);
  EXPECT_EQ(run.s.CommandsRun(), 4u);
  EXPECT_NE(run.LogoShown(run.s.host.screen), -1);
}

TEST(IntroTest, AMissingPictureIsAFileError) {
  ScriptedGame s("");
  s.Write("logo2.bsp", FilledScreenFile(1));
  s.Write("gfxlogo.bsp", FilledScreenFile(2));
  EXPECT_THROW(ShowIntro(s.game), FileError);
}

}  // namespace
}  // namespace runeward
