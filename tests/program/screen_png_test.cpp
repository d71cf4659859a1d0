/*
 * Writes the screen of a headless host to disk and reads it back, through libpng for a PNG name
 * and byte for byte for a raw one. The fixture fills the host with known pixels and colours before
 * each test and removes its directory afterwards, so each test has just the files it wrote itself.
 */
#include "program/screen_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace runeward {
namespace {

struct ScreenPngTest : ::testing::Test {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // files.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("runeward-png-" + std::to_string(::getpid()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  HeadlessHost host;

  void SetUp() override {
    std::filesystem::create_directories(dir);
    // 7 is odd, so 256 pixels in a row take all 256 values; a lost or shifted pixel shows up in
    // the comparison.
    for (int i = 0; i < kScreenPixels; ++i) host.screen[i] = static_cast<uint8_t>(i * 7 % 256);
    host.SetColour(0, 0);
    // A colour is packed as red + 256 * green + 65536 * blue, each from 0 to 63.
    host.SetColour(1, 63 + 256 * 32 + 65536 * 1);
    // 65793 is 1 + 256 + 65536, so all three parts are 63: white.
    host.SetColour(255, 63 * 65793);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(ScreenPngTest, PngHoldsTheIndicesAndTheColourTable) {
  auto path = dir / "screen.png";
  WriteScreenFile(host, path);

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.string().c_str())) << image.message;
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);  // an indexed picture
  EXPECT_EQ(image.colormap_entries, 256u);
  // Set between the two read calls, this makes libpng hand back colour indices and a table of
  // three bytes per entry, hence 768.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> pixels(kScreenPixels);
  std::vector<uint8_t> palette(768);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 320, palette.data()));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), host.screen.begin()));
  // Six-bit colours stretched to eight bits: 63 is full, 32 about half, 0 nothing.
  EXPECT_EQ((std::vector<int>{palette[3], palette[4], palette[5]}),
            (std::vector<int>{255, 130, 4}));
  EXPECT_EQ((std::vector<int>{palette[0], palette[765], palette[767]}),
            (std::vector<int>{0, 255, 255}));
}

TEST_F(ScreenPngTest, OtherNamesGetTheRawPixels) {
  WriteScreenFile(host, dir / "screen.raw");
  std::string raw = Bytes(dir / "screen.raw");
  ASSERT_EQ(raw.size(), 64000u);
  EXPECT_EQ(std::memcmp(raw.data(), host.screen.data(), raw.size()), 0);
}

TEST_F(ScreenPngTest, ExtensionIsMatchedWithoutRegardToCase) {
  WriteScreenFile(host, dir / "SHOT.PNG");
  EXPECT_EQ(Bytes(dir / "SHOT.PNG").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(ScreenPngTest, AnUnwritablePlaceIsAnError) {
  // Nothing creates the directory "missing", so neither format can open its file.
  EXPECT_THROW(WriteScreenFile(host, dir / "missing" / "a.png"), std::runtime_error);
  EXPECT_THROW(WriteScreenFile(host, dir / "missing" / "a.raw"), std::runtime_error);
}

}  // namespace
}  // namespace runeward
