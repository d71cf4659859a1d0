#include "graphics/bmp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

#include "graphics/binary_reader.h"
#include "graphics/image.h"
#include "platform/program_exit.h"

namespace runeward {

namespace {

constexpr const char* kPastEnd = "Input past end of file";
constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kLargestInfoHeader = 124;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRunLength8 = 1;

uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

// What the headers of a BMP file say.
struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;  // as stored: a negative height stores the rows from the top
  int bitsPerPixel = 0;
  uint32_t compression = kUncompressed;
  size_t tableStart = 0;
  size_t entrySize = 4;
  size_t entries = 256;
  size_t pixelOffset = 0;

  int64_t rows() const { return height < 0 ? -height : height; }
  // Picture row of the r-th row stored in the file.
  int64_t RowOf(int64_t r) const { return height < 0 ? r : height - 1 - r; }
};

// The header is read from the first bytes of the file; fileLength is the whole length.
BmpHeader ReadHeader(const std::vector<uint8_t>& b, size_t fileLength, const std::string& path) {
  if (b.size() < kFileHeaderBytes + 4) throw FileError(kPastEnd, path);
  // The low 16 bits of the info header's size select the variant: 12 is the old
  // 12-byte header; 40 and the longer headers of today's tools (108, 124) begin alike.
  const int16_t infoSize = static_cast<int16_t>(U16(b, kFileHeaderBytes));
  const bool core = infoSize == 12;
  if (!core && infoSize != 40 && infoSize != 108 && infoSize != 124) {
    throw FileError("Illegal function call", path);
  }
  BmpHeader h;
  h.tableStart = kFileHeaderBytes + static_cast<size_t>(infoSize);
  if (b.size() < h.tableStart) throw FileError(kPastEnd, path);
  if (core) {
    h.width = U16(b, 18);
    h.height = U16(b, 20);
    h.bitsPerPixel = static_cast<int>(U16(b, 24));
    h.entrySize = 3;
  } else {
    h.width = static_cast<int32_t>(U32(b, 18));
    h.height = static_cast<int32_t>(U32(b, 22));
    h.bitsPerPixel = static_cast<int>(U16(b, 28));
    h.compression = U32(b, 30);
    // "Colours used": 0 means a full table.
    const uint32_t used = U32(b, 46);
    h.entries = used == 0 || used > 256 ? 256 : used;
  }
  // The pixel rows start where the file header says; the colour table fills the room
  // before them, up to 256 entries. A file that leaves that field 0, points it into the
  // headers or past its end has its rows right after a table of the length the info
  // header gives.
  const uint32_t pixelOffset = U32(b, 10);
  if (pixelOffset >= h.tableStart && pixelOffset <= fileLength) {
    h.pixelOffset = pixelOffset;
    h.entries = std::min<size_t>(256, (pixelOffset - h.tableStart) / h.entrySize);
  } else {
    h.pixelOffset = h.tableStart + h.entries * h.entrySize;
  }
  return h;
}

// Screen coordinate of origin + offset taken to the nearest integer (halves to even);
// false when it lies off the screen.
bool ScreenCoordinate(double origin, int64_t offset, int limit, int& out) {
  const double v = std::nearbyint(origin + static_cast<double>(offset));
  if (!(v >= 0 && v < limit)) return false;
  out = static_cast<int>(v);
  return true;
}

using PixelSink = std::function<void(int64_t x, int64_t row, uint8_t c)>;

// Walks run-length encoded 8-bit rows (row = picture row). Pixels the stream skips are
// not drawn. False when the data ends before the stream does.
bool DecodeRunLength8(const std::vector<uint8_t>& b, const BmpHeader& h, const PixelSink& sink) {
  size_t at = h.pixelOffset;
  int64_t x = 0;
  int64_t r = 0;  // stored row
  const int64_t rows = h.rows();
  auto put = [&](uint8_t c) {
    if (sink && x < h.width && r < rows) sink(x, h.RowOf(r), c);
    ++x;
  };
  while (r < rows) {
    if (at + 2 > b.size()) return false;
    const uint8_t count = b[at];
    const uint8_t value = b[at + 1];
    at += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(value);
    } else if (value == 0) {  // end of row
      x = 0;
      ++r;
    } else if (value == 1) {  // end of picture
      return true;
    } else if (value == 2) {  // move right and up
      if (at + 2 > b.size()) return false;
      x += b[at];
      r += b[at + 1];
      at += 2;
    } else {  // that many bytes as they are, padded to an even count
      const size_t padded = (value + 1u) & ~1u;
      if (at + padded > b.size()) return false;
      for (int k = 0; k < value; ++k) put(b[at + k]);
      at += padded;
    }
  }
  return true;
}

}  // namespace

void LoadBmp(Game& g, int toBuffer, Words buffer, const std::string& dosPath, double x0,
             double y0, Palette& palette) {
  std::vector<uint8_t> b;
  {
    BinaryReader file(g, dosPath);
    b = file.ReadRest();
  }
  const BmpHeader h = ReadHeader(b, b.size(), dosPath);
  if (h.bitsPerPixel != 8) return;
  if (h.compression != kUncompressed && h.compression != kRunLength8) return;
  if (h.tableStart + h.entries * h.entrySize > b.size()) throw FileError(kPastEnd, dosPath);

  // Rows are padded to a multiple of 4 bytes, except in files that store them exactly
  // width bytes long; the length of the data tells which.
  const int64_t rows = h.rows();
  int64_t stride = h.width;
  if (h.compression == kUncompressed && h.width > 0 && rows > 0) {
    const int64_t available = static_cast<int64_t>(b.size() - h.pixelOffset);
    const int64_t padded = (h.width + 3) & ~int64_t{3};
    if (available >= (rows - 1) * padded + h.width) {
      stride = padded;
    } else if (available < rows * h.width) {
      throw FileError(kPastEnd, dosPath);
    }
  }
  if (h.compression == kRunLength8 && !DecodeRunLength8(b, h, nullptr)) {
    throw FileError(kPastEnd, dosPath);
  }

  for (size_t k = 0; k < palette.size() / 3; ++k) {
    uint8_t rgb[3] = {0, 0, 0};  // entries the file leaves out are black
    if (k < h.entries) {
      const size_t at = h.tableStart + k * h.entrySize;
      rgb[0] = b[at + 2] / 4;
      rgb[1] = b[at + 1] / 4;
      rgb[2] = b[at] / 4;
    }
    for (int i = 0; i < 3; ++i) palette[3 * k + i] = rgb[i];
  }

  if (h.width <= 0 || rows <= 0) return;
  auto draw = [&](int64_t x, int64_t row, uint8_t c) {
    int X = 0;
    int Y = 0;
    if (ScreenCoordinate(x0, x, kScreenWidth, X) && ScreenCoordinate(y0, row, kScreenHeight, Y)) {
      PutPixel(g, toBuffer, buffer, X, Y, c);
    }
  };
  if (h.compression == kRunLength8) {
    DecodeRunLength8(b, h, draw);
    return;
  }
  for (int64_t r = 0; r < rows; ++r) {
    const int64_t row = h.RowOf(r);
    int Y = 0;
    if (!ScreenCoordinate(y0, row, kScreenHeight, Y)) continue;
    const size_t first = h.pixelOffset + static_cast<size_t>(r * stride);
    for (int64_t x = 0; x < h.width; ++x) draw(x, row, b[first + static_cast<size_t>(x)]);
  }
}

int16_t BmpWidth(Game& g, const std::string& dosPath) {
  BinaryReader file(g, dosPath);
  const std::vector<uint8_t> b = file.Read(kFileHeaderBytes + kLargestInfoHeader);
  const int64_t width = ReadHeader(b, static_cast<size_t>(file.Length()), dosPath).width;
  if (width < std::numeric_limits<int16_t>::min() || width > std::numeric_limits<int16_t>::max()) {
    throw FileError("Overflow", dosPath);
  }
  return static_cast<int16_t>(width);
}

int16_t BmpHeight(Game& g, const std::string& dosPath) {
  BinaryReader file(g, dosPath);
  const std::vector<uint8_t> b = file.Read(kFileHeaderBytes + kLargestInfoHeader);
  // The picture's number of rows, whichever way they are stored.
  const int64_t rows = ReadHeader(b, static_cast<size_t>(file.Length()), dosPath).rows();
  if (rows > std::numeric_limits<int16_t>::max()) throw FileError("Overflow", dosPath);
  return static_cast<int16_t>(rows);
}

}  // namespace runeward
