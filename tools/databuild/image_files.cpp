/*
 * Turns palette-indexed pictures into file formats. The memory-image and BMP functions build the
 * whole file as a byte string through Word and Dword, and WriteBytes puts such a string on disk,
 * while WritePng streams its rows to disk through libpng. Palette entries are 6-bit, so both
 * formats that carry colours widen them to 8 bits with * 255 / 63.
 */
#include "databuild/image_files.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/open_file.h"

namespace runeward::databuild {

namespace {

void Word(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

// The low word goes first, so the bytes are little-endian on any host: 1078 (0x436) becomes 36 04
// 00 00.
void Dword(std::string& out, unsigned value) {
  Word(out, value & 0xFFFF);
  Word(out, value >> 16);
}

// The segment word of a saved file is never read back; this is where a buffer of the
// game would have lived.
constexpr unsigned kSegment = 0x5000;

std::string MemoryImage(unsigned widthPixels, unsigned height, const std::vector<uint8_t>& pixels) {
  std::string out;
  out += static_cast<char>(0xFD);
  Word(out, kSegment);
  Word(out, 0);
  // The length counts the two size words and the pixels: 4 + 320 * 200 = 64004 for a screen. Word
  // keeps 16 bits, so a block must stay within 65535 here.
  Word(out, 4 + widthPixels * height);
  Word(out, widthPixels * 8);
  Word(out, height);
  out.append(pixels.begin(), pixels.end());
  return out;
}

}  // namespace

std::string ScreenImageBytes(const Canvas& screen) {
  if (screen.width != 320 || screen.height != 200) throw std::logic_error("a screen picture is 320x200");
  return MemoryImage(320, 200, screen.pixels);
}

std::string BlockImageBytes(const Grid& block) { return MemoryImage(block.width, block.height, block.pixels); }

std::string BmpBytes(const Canvas& picture, const Palette& palette) {
  if (picture.width % 4 != 0) throw std::logic_error("BMP width must be a multiple of 4");
  const unsigned pixelBytes = static_cast<unsigned>(picture.width * picture.height);
  std::string out = "BM";
  // 1078 is where the pixels start: a 14-byte file header, the 40-byte info header and 256 colour
  // entries of 4 bytes.
  Dword(out, 1078 + pixelBytes);
  Dword(out, 0);
  Dword(out, 1078);
  Dword(out, 40);
  Dword(out, static_cast<unsigned>(picture.width));
  Dword(out, static_cast<unsigned>(picture.height));
  Word(out, 1);
  Word(out, 8);
  Dword(out, 0);
  Dword(out, pixelBytes);
  Dword(out, 2835);
  Dword(out, 2835);
  Dword(out, 256);
  Dword(out, 0);
  for (int i = 0; i < 256; ++i) {
    // BMP stores blue, green, red and a zero byte, so the components are read backwards. 63
    // becomes 255 and 32 becomes 129.
    for (int c : {2, 1, 0}) out += static_cast<char>(palette[3 * i + c] * 255 / 63);
    out += '\0';
  }
  for (int y = picture.height - 1; y >= 0; --y)
    out.append(picture.pixels.begin() + y * picture.width, picture.pixels.begin() + (y + 1) * picture.width);
  return out;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot be written");
}

void WritePng(const std::filesystem::path& path, const Canvas& picture, const Palette& palette, int scale) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  FILE* file = OpenFile(path, "wb");
  if (!file) throw std::runtime_error(path.string() + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here from the failing call, so this branch frees its
  // structures and closes the file before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error(path.string() + ": PNG error");
  }
  png_init_io(png, file);
  const int w = picture.width * scale, h = picture.height * scale;
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(3 * w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Integer division repeats source pixels: at scale 3, output columns 0 to 2 read source
      // column 0.
      int c = picture.pixels[(y / scale) * picture.width + x / scale];
      for (int k = 0; k < 3; ++k) row[3 * x + k] = static_cast<png_byte>(palette[3 * c + k] * 255 / 63);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

}  // namespace runeward::databuild
