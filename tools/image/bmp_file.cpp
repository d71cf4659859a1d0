/*
 * Decodes an uncompressed 8-bit BMP into colour indices and a 6-bit colour table. ReadBmp loads
 * the whole file into memory, takes size and format from one of two header layouts, then copies
 * the colour table and finally the pixel rows, turned so that the top row comes first. A file that
 * does not fit ends in an ImageError.
 */
#include "image/bmp_file.h"

#include <fstream>
#include <iterator>
#include <string>

namespace runeward::image {

namespace {

// Each byte passes through uint8_t first, since a signed char of 0xFF would otherwise spread its
// sign over the higher bits. The caller makes sure that four bytes exist at this position.
uint32_t Read32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

int Read16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

}  // namespace

BmpPicture ReadBmp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path, "cannot be read");
  std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 26 bytes are the 14-byte file header and the smallest, 12-byte picture header, so the reads up
  // to byte 25 stay inside.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') throw ImageError(path, "not a BMP file");

  const uint32_t dataOffset = Read32(b, 10);
  const uint32_t headerSize = Read32(b, 14);
  long width = 0;
  long height = 0;
  int bits = 0;
  uint32_t compression = 0;
  uint32_t colourCount = 0;
  size_t entrySize = 4;
  // The short header has unsigned 16-bit sizes, three-byte colour entries and no colour count; the
  // count stays 0 and becomes 256 below.
  if (headerSize == 12) {
    width = Read16(b, 18);
    height = Read16(b, 20);
    bits = Read16(b, 24);
    entrySize = 3;
  } else if (headerSize >= 40 && b.size() >= 14 + 40) {
    width = static_cast<int32_t>(Read32(b, 18));
    // The sign must survive the conversion, because a negative height marks rows stored from the
    // top down.
    height = static_cast<int32_t>(Read32(b, 22));
    bits = Read16(b, 28);
    compression = Read32(b, 30);
    colourCount = Read32(b, 46);
  } else {
    throw ImageError(path, "unknown BMP header of " + std::to_string(headerSize) + " bytes");
  }
  if (bits != 8) {
    throw ImageError(path, "a BMP of " + std::to_string(bits) +
                               " bits per pixel; only 8-bit (256-colour) pictures have colour "
                               "indices for the game");
  }
  if (compression != 0) {
    throw ImageError(path, "a compressed BMP; save it uncompressed");
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
    throw ImageError(path, "a BMP of " + std::to_string(width) + "x" + std::to_string(height) +
                               " pixels");
  }
  if (colourCount == 0 || colourCount > 256) colourCount = 256;

  BmpPicture picture;
  picture.colours.fill(0);
  const size_t table = 14 + headerSize;
  if (dataOffset < table) {
    throw ImageError(path, "its pixels would start at byte " + std::to_string(dataOffset) +
                               ", inside its header");
  }
  size_t entries = 0;
  // Only whole entries that end before both the pixels and the end of the file count. With a
  // 40-byte header and pixels at byte 118, the table from byte 54 yields (118 - 54) / 4 = 16
  // colours, even if the header claims 256.
  for (; entries < colourCount && table + entrySize * (entries + 1) <= b.size() &&
         table + entrySize * (entries + 1) <= dataOffset;
       ++entries) {
    size_t at = table + entrySize * entries;
    // Entries are stored as blue, green, red. Dropping two bits turns 0..255 into 0..63.
    picture.colours[3 * entries] = static_cast<uint8_t>(b[at + 2]) >> 2;
    picture.colours[3 * entries + 1] = static_cast<uint8_t>(b[at + 1]) >> 2;
    picture.colours[3 * entries + 2] = static_cast<uint8_t>(b[at]) >> 2;
  }
  picture.colourCount = static_cast<int>(entries);

  // Rounds the row length up to a multiple of four: a width of 5 takes 8 bytes, a width of 8 stays
  // 8.
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  IndexedImage& image = picture.image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(static_cast<size_t>(width) * height);
  for (long row = 0; row < height; ++row) {
    // Rows are stored from the bottom up unless the height is negative.
    size_t at = dataOffset + stride * row;
    // The last row needs only its pixels, not its padding.
    if (at + width > b.size()) {
      throw ImageError(path, "the pixels end after " + std::to_string(row) + " of " +
                                 std::to_string(height) + " rows");
    }
    long y = topDown ? row : height - 1 - row;
    std::copy(b.begin() + at, b.begin() + at + width,
              image.pixels.begin() + static_cast<long>(y) * width);
  }
  return picture;
}

}  // namespace runeward::image
