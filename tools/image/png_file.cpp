/*
 * Moves pictures between PNG files and palette indices, reading with libpng's low-level calls and
 * writing with its simplified png_image interface. For reading, DecodeFile checks the signature
 * and hands the open file to Decode, which fills a Decoded with one index byte or four colour
 * bytes per pixel. ReadPng then takes the indices over or matches each colour to the palette.
 * Inside Decode a libpng error comes back as false, and only DecodeFile turns it into an
 * ImageError, once the jump is over.
 */
#include "image/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/open_file.h"

namespace runeward::image {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by a long jump; the message is kept for the exception thrown
// once the jump has landed.
struct PngErrors {
  char message[200] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  // libpng does not allow an error handler to return, so this jumps back to the setjmp in Decode,
  // which then sees 1.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct Decoded {
  bool indexed = false;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;  // indices, or red, green, blue, alpha per pixel
};

// Everything the long jump may cross is made before setjmp.
bool Decode(std::FILE* file, Decoded& out, PngErrors& errors) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError,
                                           OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // setjmp gives 0 on the first pass and 1 after an error, so this one branch frees the structures
  // for both a failed info allocation and a later decoding error.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  const int colourType = png_get_color_type(png, info);
  out.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  if (out.indexed) {
    png_set_packing(png);  // 1, 2 and 4-bit indices become one byte each
  } else {
    // Whatever the source, these four steps end in 8-bit red, green, blue, alpha: low depths and
    // transparency chunks are expanded, 16 bits cut to 8, grey tripled, and alpha 255 added where
    // there is none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  // Must follow the transformations, so that the row size counts their output: a 10-pixel row of
  // 4-bit indices is 5 bytes stored but 10 here.
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  out.bytes.resize(rowBytes * out.height);
  rows.resize(out.height);
  for (int y = 0; y < out.height; ++y) rows[y] = out.bytes.data() + rowBytes * y;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

Decoded DecodeFile(const std::filesystem::path& path) {
  File file(OpenFile(path, "rb"));
  if (!file) throw ImageError(path, "cannot be read");
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    throw ImageError(path, "not a PNG file");
  }
  // Decode expects the signature still unread, so the 8 bytes go back.
  std::rewind(file.get());
  Decoded decoded;
  PngErrors errors;
  if (!Decode(file.get(), decoded, errors)) {
    throw ImageError(path, std::string("broken PNG file: ") +
                               (errors.message[0] ? errors.message : "cannot be decoded"));
  }
  return decoded;
}

}  // namespace

bool IsIndexedPng(const std::filesystem::path& path) {
  File file(OpenFile(path, "rb"));
  unsigned char header[26] = {};
  if (!file || std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
  // The colour type is at offset 25: signature 8, chunk length 4 and type 4, width 4, height 4,
  // depth 1.
  return png_sig_cmp(header, 0, 8) == 0 && header[25] == PNG_COLOR_TYPE_PALETTE;
}

IndexedImage ReadPng(const std::filesystem::path& path, const Palette& palette) {
  Decoded decoded = DecodeFile(path);
  IndexedImage image{decoded.width, decoded.height, {}};
  if (decoded.indexed) {
    image.pixels = std::move(decoded.bytes);
    return image;
  }
  image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
  for (size_t at = 0; at + 3 < decoded.bytes.size(); at += 4) {
    const uint8_t* p = decoded.bytes.data() + at;
    // Alpha 127 gives index 0, 128 a palette colour.
    image.pixels.push_back(p[3] < 128 ? 0 : NearestColour(palette, p[0], p[1], p[2]));
  }
  return image;
}

void WritePng(const std::filesystem::path& path, const IndexedImage& image,
              const Palette& palette, bool transparentZero) {
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.width);
  out.height = static_cast<png_uint_32>(image.height);
  out.format = transparentZero ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
  out.colormap_entries = 256;
  std::vector<uint8_t> colours;
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) colours.push_back(EightBit(palette[3 * i + k]));
    if (transparentZero) colours.push_back(i == 0 ? 0 : 255);
  }
  File file(OpenFile(path, "wb"));
  if (!file) throw ImageError(path, "cannot be written");
  if (!png_image_write_to_stdio(&out, file.get(), 0, image.pixels.data(), image.width,
                                colours.data())) {
    std::string message = out.message;
    png_image_free(&out);
    throw ImageError(path, "cannot be written: " + message);
  }
  // Buffered bytes may fail to reach the disk until closing, so the result is checked; release
  // keeps File from closing it twice.
  if (std::fclose(file.release()) != 0) throw ImageError(path, "cannot be written");
}

}  // namespace runeward::image
