/*
 * Reads and writes the game's image files, going between their bytes and an IndexedImage. Both
 * directions build or take the whole file in memory and share the header layout, with Word and
 * PutWord handling the little-endian numbers. Sizes are checked before the pixels are copied, and
 * problems are thrown as ImageError.
 */
#include "image/bsp_file.h"

#include <fstream>
#include <iterator>
#include <string>

namespace runeward::image {

namespace {

constexpr int kHeaderBytes = 7;
// Two 16-bit size words and 320 * 200 pixels: 4 + 64,000.
constexpr int kScreenDataBytes = 64004;

int Word(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
}

void PutWord(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

IndexedImage ReadBsp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path, "cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Besides the header, the block's width and height words must exist, as they are read before the
  // pixel count is known.
  if (bytes.size() < kHeaderBytes + 4) {
    throw ImageError(path, "too short for an image file (" + std::to_string(bytes.size()) +
                               " bytes)");
  }
  const int n = Word(bytes, 5);
  if (bytes.size() < static_cast<size_t>(kHeaderBytes + n)) {
    throw ImageError(path, "its header promises " + std::to_string(n) +
                               " data bytes, but only " +
                               std::to_string(bytes.size() - kHeaderBytes) + " follow");
  }
  IndexedImage image;
  if (n == kScreenDataBytes) {
    // A whole screen; the game shows its 64,000 pixels whatever its block header says.
    image.width = 320;
    image.height = 200;
  } else {
    // Read as signed, a width of 32,768 bits or more turns negative and is refused below, as is
    // one under 8 bits, which divides to 0 pixels.
    int16_t widthBits = static_cast<int16_t>(Word(bytes, kHeaderBytes));
    int16_t height = static_cast<int16_t>(Word(bytes, kHeaderBytes + 2));
    image.width = widthBits / 8;
    image.height = height;
    if (image.width <= 0 || image.height <= 0) {
      throw ImageError(path, "its block is " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + " pixels");
    }
    // The 4 stands for the two size words: a 16x16 block needs 260 data bytes. A larger n is
    // accepted and the surplus ignored.
    if (4 + image.width * image.height > n) {
      throw ImageError(path, "its block of " + std::to_string(image.width) + "x" +
                                 std::to_string(image.height) + " pixels needs " +
                                 std::to_string(4 + image.width * image.height) +
                                 " data bytes, the header gives " + std::to_string(n));
    }
  }
  // Pixels start at byte 11. The checks above guarantee that width * height bytes follow, for a
  // whole screen as well.
  auto first = bytes.begin() + kHeaderBytes + 4;
  image.pixels.assign(first, first + image.width * image.height);
  return image;
}

void WriteBsp(const std::filesystem::path& path, const IndexedImage& image) {
  const bool screen = image.width == 320 && image.height == 200;
  const long n = 4 + static_cast<long>(image.width) * image.height;
  // The width is stored in bits, so 4,095 pixels (32,760 bits) is the widest that fits. The data
  // count is an unsigned 16-bit number, which leaves 65,535 - 4 = 65,531 pixels.
  if (image.width * 8 > 32767 || n > 65535) {
    throw ImageError(path, "a picture of " + std::to_string(image.width) + "x" +
                               std::to_string(image.height) +
                               " pixels is too big for an image file (at most 65,531 pixels)");
  }
  std::string bytes;
  bytes += static_cast<char>(0xFD);
  PutWord(bytes, 0);  // segment: no reader looks at it
  PutWord(bytes, 0);  // offset
  PutWord(bytes, static_cast<int>(screen ? kScreenDataBytes : n));
  PutWord(bytes, image.width * 8);
  PutWord(bytes, image.height);
  // The header was computed from width and height, so the pixel vector must hold exactly width *
  // height entries.
  bytes.append(image.pixels.begin(), image.pixels.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing pushes out buffered bytes, so a failed write shows here; a file that could not be
  // opened is also caught by this test.
  if (!out.flush()) throw ImageError(path, "cannot be written");
}

}  // namespace runeward::image
