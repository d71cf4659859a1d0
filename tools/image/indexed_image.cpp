/*
 * Works on pictures of palette indices: matching a colour to the palette, cutting out a part and
 * enlarging. Crop and Zoom leave their source alone and append the new pixels row by row from the
 * top, the order that IndexedImage::At relies on.
 */
#include "image/indexed_image.h"

namespace runeward::image {

uint8_t NearestColour(const Palette& palette, uint8_t red, uint8_t green, uint8_t blue) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    // Palette values are widened to 0..255 first, so both colours are on the same scale.
    long dr = EightBit(palette[3 * i]) - red;
    long dg = EightBit(palette[3 * i + 1]) - green;
    long db = EightBit(palette[3 * i + 2]) - blue;
    long distance = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the earlier index on a tie; -1 means that nothing has been
    // compared yet.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return static_cast<uint8_t>(best);
}

IndexedImage Crop(const IndexedImage& image, int x, int y, int w, int h) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > image.width || y + h > image.height) {
    throw std::invalid_argument("the part " + std::to_string(x) + "," + std::to_string(y) +
                                "," + std::to_string(w) + "," + std::to_string(h) +
                                " does not lie inside the " + std::to_string(image.width) +
                                "x" + std::to_string(image.height) + " picture");
  }
  IndexedImage out{w, h, {}};
  out.pixels.reserve(static_cast<size_t>(w) * h);
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) out.pixels.push_back(image.At(column, row));
  }
  return out;
}

IndexedImage Zoom(const IndexedImage& image, int n) {
  if (n <= 1) return image;
  IndexedImage out{image.width * n, image.height * n, {}};
  out.pixels.reserve(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Integer division repeats source pixels: with n = 3, columns 0 to 2 read column 0 and columns
    // 3 to 5 read column 1.
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(image.At(x / n, y / n));
  }
  return out;
}

}  // namespace runeward::image
