/*
 * Turns the host's screen into a file, choosing the format by the file's extension. The PNG is
 * built completely in memory before ReplaceFile is called, so an encoding failure throws without
 * touching the file at that path.
 */
#include "program/screen_png.h"

#ifndef RUNEWARD_NO_PNG
#include <png.h>
#endif

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

// Only ASCII letters are lowered, so the answer does not depend on the locale. A file named just
// ".png" has no extension for std::filesystem and gets the raw bytes.
bool EndsInPng(const std::filesystem::path& path) {
  std::string extension = Utf8Of(path.extension());
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".png";
}

// 0..63 to 0..255, so that 63 is full brightness.
[[maybe_unused]] uint8_t EightBit(uint8_t sixBit) {
  // Adding 31 before dividing by 63 rounds to the nearest value: 32 gives 8191 / 63 = 130, and 63
  // gives 16096 / 63 = 255. The mask drops the bits above the sixth, so the result cannot pass
  // 255.
  return static_cast<uint8_t>(((sixBit & 63) * 255 + 31) / 63);
}

}  // namespace

void WriteIndexedPng(const std::filesystem::path& path,
                     std::span<const uint8_t, kScreenPixels> pixels,
                     const std::array<uint8_t, 768>& colourTable) {
#ifdef RUNEWARD_NO_PNG
  (void)pixels;
  (void)colourTable;
  throw std::runtime_error("cannot write " + Utf8Of(path) + ": this build writes no PNG files");
#else
  std::array<uint8_t, 768> palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = EightBit(colourTable[i]);

  png_image image;
  // libpng's simplified API needs the structure zeroed and its version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  // Made in memory and written as any other file, so that the name reaches the system
  // whole (libpng opens files by narrow names).
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  // With no buffer this call only works out the size; the second one, with the same arguments,
  // fills the buffer. The row stride is the screen's width because a pixel is one byte, an index
  // into the palette.
  bool made = png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), kScreenWidth,
                                        palette.data()) != 0;
  if (made) {
    bytes.resize(size);
    made = png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), kScreenWidth,
                                     palette.data()) != 0;
  }
  if (!made) {
    std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot write " + Utf8Of(path) + ": " + message);
  }
  ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), size));
#endif
}

void WriteScreenFile(const Host& host, const std::filesystem::path& path) {
  if (EndsInPng(path)) {
    WriteIndexedPng(path, host.screen, host.colourTable);
    return;
  }
  ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(host.screen.data()),
                                     host.screen.size()));
}

}  // namespace runeward
