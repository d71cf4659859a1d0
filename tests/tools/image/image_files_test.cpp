/*
 * Checks the readers and writers of BSP, PNG, BMP and palette files, both for the pixels they
 * carry and for the message of the ImageError they throw. The fixture gives each test a directory
 * and a palette of 256 different colours; a test writes a file there and reads it back or compares
 * its raw bytes. WriteRgbaPng and Bmp build input without the code under test, so the readers also
 * meet files that the project's own writers did not make.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/open_file.h"
#include "image/bmp_file.h"
#include "image/bsp_file.h"
#include "image/palette_file.h"
#include "image/png_file.h"

namespace runeward::image {
namespace {

namespace fs = std::filesystem;

// Takes ints so that values above 127 need no cast at the call; zero bytes are kept, which a C
// string could not do.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct ImageFilesTest : ::testing::Test {
  fs::path dir;
  Palette palette{};

  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, the counter the tests within one
    // program.
    dir = fs::temp_directory_path() /
          ("runeward-image-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir);
    // A palette like the game's: 16 ramps of 16 shades, every colour different.
    for (int i = 0; i < 256; ++i) {
      // Red follows the ramp and green the shade, so no two colours are equal, and all values stay
      // within 0 to 63. Colour 200, for instance, is ramp 12, shade 8: red 48, green 32, blue 1400
      // % 64 = 56.
      palette[3 * i] = static_cast<uint8_t>((i / 16) * 4);
      palette[3 * i + 1] = static_cast<uint8_t>((i % 16) * 4);
      palette[3 * i + 2] = static_cast<uint8_t>((i * 7) % 64);
    }
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path Write(const std::string& name, const std::string& bytes) {
    // The unnamed stream is closed when the statement ends, so the file is complete before the
    // path is returned.
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(),
                                                      static_cast<std::streamsize>(bytes.size()));
    return dir / name;
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The error's message, which must name the file.
  template <typename F>
  std::string ErrorOf(const fs::path& file, F f) {
    // Runs f and returns the message without its leading "path: ", so callers compare the problem
    // alone. If f throws nothing, the test is marked failed and "" is returned; an exception of
    // another type passes through to the test framework.
    try {
      f();
    } catch (const ImageError& e) {
      std::string message = e.what();
      // rfind with position 0 can match only at the start, which makes it a test for a prefix.
      EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
      return message.substr(file.string().size() + 2);
    }
    ADD_FAILURE() << "no error for " << file;
    return "";
  }
};

IndexedImage Ramp(int w, int h) {
  IndexedImage image{w, h, {}};
  // 37 is odd, so 256 pixels in a row get 256 different values before the pattern repeats; swapped
  // or shifted pixels therefore show.
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 37 + 1));
  return image;
}

// --- Image files -------------------------------------------------------------------

TEST_F(ImageFilesTest, ABlockIsWrittenAsTheGameLoadsIt) {
  IndexedImage block{3, 2, {1, 2, 3, 4, 5, 6}};
  WriteBsp(dir / "pen.bsp", block);
  // After the first five bytes come three numbers, low byte first: data length 10 (4 size bytes
  // and 6 pixels), width times 8 = 24, and height 2.
  EXPECT_EQ(Read(dir / "pen.bsp"),
            Bytes({0xFD, 0, 0, 0, 0, 10, 0, 24, 0, 2, 0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadBsp(dir / "pen.bsp"), block);
}

TEST_F(ImageFilesTest, A320By200PictureIsAWholeScreen) {
  IndexedImage screen = Ramp(320, 200);
  WriteBsp(dir / "gui.bsp", screen);
  std::string bytes = Read(dir / "gui.bsp");
  ASSERT_EQ(bytes.size(), 64011u);
  // 0xFA04 = 64004 is 4 + 320 * 200, and 0x0A00 = 2560 is 320 * 8.
  EXPECT_EQ(bytes.substr(0, 11), Bytes({0xFD, 0, 0, 0, 0, 0x04, 0xFA, 0x00, 0x0A, 200, 0}));
  EXPECT_EQ(ReadBsp(dir / "gui.bsp"), screen);
}

TEST_F(ImageFilesTest, AWholeScreenIsReadWhateverItsBlockHeaderSays) {
  // A saved background whose buffer last held an 8x8 block header.
  std::string bytes = Bytes({0xFD, 0, 0xA0, 0, 0, 0x04, 0xFA, 64, 0, 8, 0});
  // The size bytes say 64 / 8 = 8 by 8, but the data length is still 64004, and that must decide.
  bytes += std::string(64000, '\x07');
  IndexedImage image = ReadBsp(Write("tempscrn.bsp", bytes));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.At(319, 199), 7);
}

TEST_F(ImageFilesTest, BrokenImageFilesAreNamedWithTheirFault) {
  // The data length counts the four size bytes. In the second case these and two pixels make the 6
  // that follow; in the third, 2x2 pixels need 4 + 4 = 8. The last height, 0xFFFF, is read as a
  // signed 16-bit number, hence the -1 in its message.
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {Bytes({0xFD, 0, 0}), "too short for an image file (3 bytes)"},
      {Bytes({0xFD, 0, 0, 0, 0, 20, 0, 16, 0, 2, 0, 1, 2}),
       "its header promises 20 data bytes, but only 6 follow"},
      {Bytes({0xFD, 0, 0, 0, 0, 6, 0, 16, 0, 2, 0, 1, 2}),
       "its block of 2x2 pixels needs 8 data bytes, the header gives 6"},
      {Bytes({0xFD, 0, 0, 0, 0, 6, 0, 0, 0, 2, 0, 1, 2}), "its block is 0x2 pixels"},
      {Bytes({0xFD, 0, 0, 0, 0, 6, 0, 16, 0, 0xFF, 0xFF, 1, 2}), "its block is 2x-1 pixels"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, since opening it for writing drops the old content.
    fs::path file = Write("broken.bsp", c.bytes);
    EXPECT_EQ(ErrorOf(file, [&] { ReadBsp(file); }), c.problem);
  }
  fs::path missing = dir / "missing.bsp";
  EXPECT_EQ(ErrorOf(missing, [&] { ReadBsp(missing); }), "cannot be read");
}

TEST_F(ImageFilesTest, APictureTooBigForOneBlockIsRefused) {
  fs::path file = dir / "big.bsp";
  // The length field has 16 bits and includes the 4 size bytes, which leaves 65535 - 4 = 65531
  // pixels; 300 * 300 is 90000.
  EXPECT_EQ(ErrorOf(file, [&] { WriteBsp(file, Ramp(300, 300)); }),
            "a picture of 300x300 pixels is too big for an image file (at most 65,531 pixels)");
  // The size must be checked before the file is opened, or an empty file would stay behind.
  EXPECT_FALSE(fs::exists(file));
}

// --- Palettes ----------------------------------------------------------------------

TEST_F(ImageFilesTest, Palettes) {
  std::string good(reinterpret_cast<const char*>(palette.data()), palette.size());
  EXPECT_EQ(ReadPalette(Write("grandpal.pal", good)), palette);

  fs::path shortFile = Write("short.pal", good.substr(0, 767));
  EXPECT_EQ(ErrorOf(shortFile, [&] { ReadPalette(shortFile); }),
            "a palette file holds 768 bytes, this one 767");
  std::string bright = good;
  // Byte 5 is the blue of colour 1. Where char is signed 200 is stored as a negative value, so the
  // reader has to treat it as unsigned to see that it exceeds 63.
  bright[5] = static_cast<char>(200);
  fs::path brightFile = Write("bright.pal", bright);
  EXPECT_EQ(ErrorOf(brightFile, [&] { ReadPalette(brightFile); }),
            "byte 5 is 200; a palette's values are 0 to 63");
}

TEST(NearestColour, ExactColoursAndTies) {
  // The palette holds values of 0 to 63, while NearestColour is asked with 0 to 255. Entries not
  // set below stay black like colour 0, so they tie with it.
  Palette p{};
  p[3 * 1] = 63;                 // 1: red
  p[3 * 2 + 1] = 63;             // 2: green
  p[3 * 3 + 1] = 63;             // 3: the same green again
  p[3 * 4] = 32;                 // 4: dark red
  EXPECT_EQ(NearestColour(p, 255, 0, 0), 1);
  EXPECT_EQ(NearestColour(p, 0, 250, 10), 2);  // the lower of two equal greens
  // 140 is about 35 on the palette's scale: 3 away from the dark red's 32, but 28 from the full
  // red's 63.
  EXPECT_EQ(NearestColour(p, 140, 0, 0), 4);
  EXPECT_EQ(NearestColour(p, 5, 5, 5), 0);     // black; the others are colour 0 too
}

// --- PNG ---------------------------------------------------------------------------

// A PNG in straight red, green, blue and alpha, as a paint program saves it.
void WriteRgbaPng(const fs::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
  // libpng's simplified interface wants the structure zeroed and its version set before use.
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(w);
  out.height = static_cast<png_uint_32>(h);
  out.format = PNG_FORMAT_RGBA;
  std::FILE* file = OpenFile(path, "wb");
  // ASSERT macros return from the function they stand in, which is why this helper returns void;
  // after a failure here the calling test still goes on.
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(png_image_write_to_stdio(&out, file, 0, rgba.data(), 0, nullptr)) << out.message;
  // Buffered data may be written only on closing, so a failed write can first show here.
  ASSERT_EQ(std::fclose(file), 0);
}

std::vector<uint8_t> ReadRgbaPng(const fs::path& path, int& w, int& h) {
  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  std::ifstream file(path, std::ios::binary);
  // libpng reads from this buffer until png_image_finish_read, so it has to live that long.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(png_image_begin_read_from_memory(&in, bytes.data(), bytes.size()));
  // Set between the two calls: libpng then converts whatever the file holds to RGBA, and
  // PNG_IMAGE_SIZE, which depends on the format, gives four bytes a pixel.
  in.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(in));
  EXPECT_TRUE(png_image_finish_read(&in, nullptr, rgba.data(), 0, nullptr));
  w = static_cast<int>(in.width);
  h = static_cast<int>(in.height);
  return rgba;
}

TEST_F(ImageFilesTest, AnIndexedPngKeepsEveryIndexAndShowsThePalette) {
  IndexedImage all{16, 16, {}};
  // Indices run backwards, so a pixel's index differs from its position; pixel 17, for example,
  // has index 238.
  for (int i = 0; i < 256; ++i) all.pixels.push_back(static_cast<uint8_t>(255 - i));
  WritePng(dir / "all.png", all, palette);
  EXPECT_TRUE(IsIndexedPng(dir / "all.png"));
  // The indices come back without the palette's help.
  EXPECT_EQ(ReadPng(dir / "all.png", Palette{}), all);

  int w = 0, h = 0;
  std::vector<uint8_t> rgba = ReadRgbaPng(dir / "all.png", w, h);
  ASSERT_EQ(w * h, 256);
  for (int at : {0, 17, 255}) {
    int index = all.pixels[at];
    EXPECT_EQ(rgba[4 * at], EightBit(palette[3 * index])) << at;
    EXPECT_EQ(rgba[4 * at + 1], EightBit(palette[3 * index + 1])) << at;
    EXPECT_EQ(rgba[4 * at + 2], EightBit(palette[3 * index + 2])) << at;
    EXPECT_EQ(rgba[4 * at + 3], 255) << at;
  }
}

TEST_F(ImageFilesTest, ColourZeroCanBeSeeThrough) {
  IndexedImage sprite{2, 1, {0, 5}};
  WritePng(dir / "sprite.png", sprite, palette, true);
  int w = 0, h = 0;
  std::vector<uint8_t> rgba = ReadRgbaPng(dir / "sprite.png", w, h);
  // Bytes 3 and 7 are the alpha of the first and second pixel: colour 0 vanishes, colour 5 stays
  // solid, and the index 0 must still read back.
  EXPECT_EQ(rgba[3], 0);
  EXPECT_EQ(rgba[7], 255);
  EXPECT_EQ(ReadPng(dir / "sprite.png", Palette{}), sprite);
}

TEST_F(ImageFilesTest, ASmallIndexedPngKeepsItsIndicesToo) {
  // Sixteen colours are stored in four bits a pixel.
  IndexedImage few{5, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15}};
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = 5;
  out.height = 3;
  out.format = PNG_FORMAT_RGB_COLORMAP;
  out.colormap_entries = 16;
  std::vector<uint8_t> colours(48);
  for (int i = 0; i < 48; ++i) colours[i] = static_cast<uint8_t>(i * 5);
  std::FILE* file = OpenFile(dir / "few.png", "wb");
  ASSERT_NE(file, nullptr);
  // In memory each pixel takes a whole byte, hence the row stride of 5; libpng packs them while
  // writing.
  ASSERT_TRUE(png_image_write_to_stdio(&out, file, 0, few.pixels.data(), 5, colours.data()));
  ASSERT_EQ(std::fclose(file), 0);
  std::string bytes = Read(dir / "few.png");
  // The bit depth is byte 24 of a PNG, after 8 bytes of signature, 8 of chunk length and type, and
  // 4 each for width and height. At four bits, a row of 5 pixels ends halfway through its third
  // byte, which the reader must skip.
  ASSERT_EQ(static_cast<int>(bytes[24]), 4) << "bit depth";
  EXPECT_EQ(ReadPng(dir / "few.png", Palette{}), few);
}

TEST_F(ImageFilesTest, OtherPngsTakeTheNearestColours) {
  auto colourOf = [&](int index) {
    return std::vector<uint8_t>{EightBit(palette[3 * index]), EightBit(palette[3 * index + 1]),
                                EightBit(palette[3 * index + 2])};
  };
  std::vector<uint8_t> rgba;
  for (int index : {200, 17, 3}) {
    auto c = colourOf(index);
    // Red is one step off the palette's colour, so a search for exact matches would fail. The sum
    // cannot overflow, as the largest palette red used is 48.
    rgba.insert(rgba.end(), {static_cast<uint8_t>(c[0] + 1), c[1], c[2], 255});
  }
  // By colour alone this white would match a bright entry; its alpha of 100 must decide instead.
  rgba.insert(rgba.end(), {255, 255, 255, 100});  // mostly see-through: colour 0
  WriteRgbaPng(dir / "painted.png", 4, 1, rgba);
  EXPECT_FALSE(IsIndexedPng(dir / "painted.png"));
  EXPECT_EQ(ReadPng(dir / "painted.png", palette), (IndexedImage{4, 1, {200, 17, 3, 0}}));
}

TEST_F(ImageFilesTest, FilesThatAreNoPngs) {
  fs::path text = Write("notes.png", "just some words, no picture");
  EXPECT_EQ(ErrorOf(text, [&] { ReadPng(text, palette); }), "not a PNG file");
  IndexedImage image = Ramp(4, 4);
  WritePng(dir / "cut.png", image, palette);
  std::string bytes = Read(dir / "cut.png");
  // The first half still begins with the PNG signature, so the fault has to come up later, as a
  // broken file and not as "not a PNG file".
  fs::path cut = Write("cut.png", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(ErrorOf(cut, [&] { ReadPng(cut, palette); }).rfind("broken PNG file: ", 0), 0u);
}

// --- BMP ---------------------------------------------------------------------------

// An uncompressed 8-bit BMP with the 40-byte header; rows as given (bottom row first
// unless topDown), each padded to four bytes.
std::string Bmp(int w, int h, const std::vector<std::vector<int>>& rows, bool topDown = false,
                int bits = 8, int compression = 0, int colours = 256) {
  auto put32 = [](std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  auto put16 = [](std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  // Rounds up to a multiple of four: widths 3 and 4 both give 4, and 5 gives 8.
  const int stride = (w + 3) & ~3;
  std::string s = "BM";
  put32(s, 0);
  put32(s, 0);
  // Offset of the pixels: 14 + 40 bytes of headers and 4 per colour, so 1078 for 256 colours and
  // 118 for 16. The file size before it is left 0.
  put32(s, static_cast<uint32_t>(54 + 4 * colours));
  put32(s, 40);
  put32(s, static_cast<uint32_t>(w));
  // A negative height tells a reader that the top row comes first.
  put32(s, static_cast<uint32_t>(topDown ? -h : h));
  put16(s, 1);
  put16(s, bits);
  put32(s, static_cast<uint32_t>(compression));
  for (int k = 0; k < 3; ++k) put32(s, 0);
  // For an 8-bit BMP, 0 colours used means the full 256.
  put32(s, static_cast<uint32_t>(colours == 256 ? 0 : colours));
  put32(s, 0);
  for (int i = 0; i < colours; ++i) s += Bytes({i, (2 * i) & 0xFF, 0xFF, 0});
  for (const auto& row : rows) {
    // Padding is 0xEE rather than 0, so a reader that takes it for pixels yields a striking 238.
    // Each row must hold at least w values.
    for (int x = 0; x < stride; ++x) s += static_cast<char>(x < w ? row[x] : 0xEE);
  }
  return s;
}

TEST_F(ImageFilesTest, BmpRowsArePaddedAndStoredFromTheBottom) {
  BmpPicture bottomUp = ReadBmp(Write("a.bmp", Bmp(3, 2, {{1, 2, 3}, {4, 5, 6}})));
  EXPECT_EQ(bottomUp.image, (IndexedImage{3, 2, {4, 5, 6, 1, 2, 3}}));
  BmpPicture topDown = ReadBmp(Write("b.bmp", Bmp(3, 2, {{1, 2, 3}, {4, 5, 6}}, true)));
  EXPECT_EQ(topDown.image, (IndexedImage{3, 2, {1, 2, 3, 4, 5, 6}}));
  // Colours: blue, green, red, reserved; 8 bits to 6.
  EXPECT_EQ(bottomUp.colourCount, 256);
  // Eight bits become six by dropping the lowest two: 255 / 4 = 63, 20 / 4 = 5, 10 / 4 = 2.
  EXPECT_EQ(bottomUp.colours[3 * 10], 63);      // red 0xFF
  EXPECT_EQ(bottomUp.colours[3 * 10 + 1], 5);   // green 20
  EXPECT_EQ(bottomUp.colours[3 * 10 + 2], 2);   // blue 10
}

TEST_F(ImageFilesTest, ABmpWithAShortColourTable) {
  BmpPicture few = ReadBmp(Write("few.bmp", Bmp(2, 1, {{7, 9}}, false, 8, 0, 16)));
  EXPECT_EQ(few.colourCount, 16);
  EXPECT_EQ(few.image, (IndexedImage{2, 1, {7, 9}}));
}

TEST_F(ImageFilesTest, TheOldSmallBmpHeader) {
  std::string s = "BM";
  s += Bytes({0, 0, 0, 0, 0, 0, 0, 0});
  // This form has a 12-byte header with 16-bit width and height and colours of three bytes, so
  // pixels begin at 14 + 12 + 768 = 794.
  s += Bytes({(26 + 3 * 256) & 0xFF, (26 + 3 * 256) >> 8, 0, 0});  // pixels at 794
  s += Bytes({12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 8, 0});
  s += std::string(3 * 256, '\0');
  // Two rows of two pixels, each padded to four bytes, the bottom row first.
  s += Bytes({1, 2, 0, 0, 3, 4, 0, 0});
  EXPECT_EQ(ReadBmp(Write("os2.bmp", s)).image, (IndexedImage{2, 2, {3, 4, 1, 2}}));
}

TEST_F(ImageFilesTest, BmpsTheGameCannotUse) {
  // The last case announces 3 rows of 4 pixels but carries one; width 4 needs no padding, so
  // exactly one whole row is there to count.
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {"GIF89a and more bytes to fill the header", "not a BMP file"},
      {Bmp(2, 1, {{1, 2}}, false, 24, 0, 0),
       "a BMP of 24 bits per pixel; only 8-bit (256-colour) pictures have colour indices for "
       "the game"},
      {Bmp(2, 1, {{1, 2}}, false, 8, 1), "a compressed BMP; save it uncompressed"},
      {Bmp(4, 3, {{1, 2, 3, 4}}), "the pixels end after 1 of 3 rows"},
  };
  for (const Case& c : cases) {
    fs::path file = Write("bad.bmp", c.bytes);
    EXPECT_EQ(ErrorOf(file, [&] { ReadBmp(file); }), c.problem);
  }
}

}  // namespace
}  // namespace runeward::image
