// runeward-image as a campaign author runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "image/bsp_file.h"
#include "image/palette_file.h"
#include "image/png_file.h"

namespace runeward::image {
namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own holding data/grandpal.pal and an empty data/camp. The fields
// out and err hold what the latest Run printed, so check them before the next Run replaces them.
struct ToolTest : ::testing::Test {
  fs::path dir;
  std::string out, err;

  void SetUp() override {
    // The counter keeps the tests of one process apart, and the process id keeps apart processes
    // that run at the same time.
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() /
          ("runeward-image-tool-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir / "data" / "camp");
    std::string palette;
    // The bytes make 256 entries of three, each byte within 0..63. The entries repeat after 64:
    // colours 0 and 64 are both (0, 1, 2). A picture therefore comes back unchanged only if its
    // pixel numbers are kept, not matched again by colour.
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
    Write("data/grandpal.pal", palette);
  }
  void TearDown() override {
    // The error code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // tool starts.
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs the tool in the test's directory (which has no grandpal.pal of its own).
  int Run(const std::string& arguments) {
    // The shell changes directory before it opens the two output files, so they land in the test's
    // folder. The arguments are not quoted, so the shell splits them at blanks.
    std::string command = "cd '" + dir.string() + "' && '" RUNEWARD_IMAGE_TOOL "' " +
                          arguments + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    out = Read("out.txt");
    err = Read("err.txt");
    // A tool ended by a signal has no exit status and gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ToolTest, AScreenGoesToPngAndBackUnchanged) {
  IndexedImage screen{320, 200, {}};
  // 320 is no multiple of 251, so each row starts 69 further on than the one above, and a shifted
  // or swapped row would show.
  for (int i = 0; i < 64000; ++i) screen.pixels.push_back(static_cast<uint8_t>(i % 251));
  WriteBsp(dir / "data/camp/tiles.bsp", screen);
  // The palette is found above the campaign directory.
  ASSERT_EQ(Run("data/camp/tiles.bsp tiles.png"), 0) << err;
  EXPECT_TRUE(IsIndexedPng(dir / "tiles.png"));
  ASSERT_EQ(Run("tiles.png again.bsp"), 0) << err;
  EXPECT_EQ(Read("again.bsp"), Read("data/camp/tiles.bsp"));
  ASSERT_EQ(Run("--info again.bsp"), 0) << err;
  EXPECT_EQ(out, "again.bsp: 320x200 pixels, a whole screen\n");
}

TEST_F(ToolTest, APartOfATilesetEnlarged) {
  IndexedImage screen{320, 200, std::vector<uint8_t>(64000, 3)};
  screen.pixels[9 * 320 + 9] = 40;  // the top-left pixel of the second tile row's second tile
  WriteBsp(dir / "data/camp/tiles.bsp", screen);
  ASSERT_EQ(Run("--crop 9,9,8,8 --zoom 4 data/camp/tiles.bsp hero.bsp"), 0) << err;
  IndexedImage hero = ReadBsp(dir / "hero.bsp");
  EXPECT_EQ(hero.width, 32);
  EXPECT_EQ(hero.height, 32);
  // Each source pixel becomes a block of 4 by 4: the marked one covers 0..3 both ways, and 4,4
  // already belongs to its neighbour.
  EXPECT_EQ(hero.At(3, 3), 40);
  EXPECT_EQ(hero.At(4, 4), 3);

  // 315 + 8 = 323 passes the right edge at 320.
  EXPECT_EQ(Run("--crop 315,0,8,8 data/camp/tiles.bsp edge.png"), 1);
  EXPECT_EQ(err, "runeward-image: data/camp/tiles.bsp: the part 315,0,8,8 does not lie inside "
                 "the 320x200 picture\n");
}

TEST_F(ToolTest, AnEightBitBmpBecomesAnImageFile) {
  std::string bmp = "BM" + std::string(8, '\0');
  // The length is given because the text holds zero bytes. 1078 is 14 + 40 + 1024: file header,
  // info header and colour table.
  bmp += std::string("\x36\x04\0\0", 4);                // pixels at 1078
  bmp += std::string("\x28\0\0\0\x02\0\0\0\x01\0\0\0\x01\0\x08\0", 16);
  bmp += std::string(24, '\0');
  bmp += std::string(1024, '\x11');                     // colours unlike the palette's
  // BMP rows are padded to four bytes, so the two pixels 5 and 6 are followed by two zeros.
  bmp += std::string("\x05\x06\0\0", 4);
  Write("pic.bmp", bmp);
  ASSERT_EQ(Run("--palette data/grandpal.pal pic.bmp pic.bsp"), 0) << err;
  EXPECT_EQ(ReadBsp(dir / "pic.bsp"), (IndexedImage{2, 1, {5, 6}}));
  EXPECT_NE(err.find("has colours of its own"), std::string::npos) << err;
}

TEST_F(ToolTest, MistakesAreNamed) {
  WriteBsp(dir / "block.bsp", IndexedImage{1, 1, {0}});
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  } cases[] = {
      {"block.bsp block.gif", 1, "block.gif: the output is a .png or a .bsp file"},
      {"notes.txt block.bsp", 1, "notes.txt: a .bsp, .png or .bmp file was expected"},
      {"missing.bsp out.png", 1, "missing.bsp: cannot be read"},
      {"block.bsp", 2, "OUTPUT is required"},
      {"--zoom 0 block.bsp out.png", 2, "--zoom"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), c.status) << c.arguments;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
  }
}

TEST_F(ToolTest, ThePaletteIsLookedForNearTheInput) {
  // Neither this picture nor mine.pal is ever written: a palette named outright is returned
  // without a look at the disk.
  fs::path input = dir / "data" / "camp" / "tiles.bsp";
  fs::path fallback = dir / "fallback";
  EXPECT_EQ(FindPalette(dir / "mine.pal", input, {}), dir / "mine.pal");
  EXPECT_EQ(FindPalette({}, input, {fallback}), dir / "data" / "grandpal.pal");
  // The file is moved, not copied, so just one grandpal.pal exists at each step.
  fs::rename(dir / "data" / "grandpal.pal", dir / "data" / "camp" / "grandpal.pal");
  EXPECT_EQ(FindPalette({}, input, {fallback}), dir / "data" / "camp" / "grandpal.pal");
  fs::create_directories(fallback);
  fs::rename(dir / "data" / "camp" / "grandpal.pal", fallback / "grandpal.pal");
  EXPECT_EQ(FindPalette({}, input, {dir / "none", fallback}), fallback / "grandpal.pal");
  fs::remove(fallback / "grandpal.pal");
  try {
    FindPalette({}, input, {fallback});
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("give one with --palette FILE"), std::string::npos) << message;
    EXPECT_NE(message.find((fallback / "grandpal.pal").string()), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace runeward::image
