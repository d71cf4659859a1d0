#include <algorithm>
#include <vector>

#include "graphics/binary_reader.h"
#include "graphics/bmp.h"
#include "platform/program_exit.h"

namespace runeward {

void LoadPaletteFile(Game& g, const std::string& dosPath, Palette& palette) {
  BinaryReader file(g, dosPath);
  // A short file is a broken one, and leaves the palette as it was.
  const std::vector<uint8_t> bytes = file.Read(palette.size());
  if (bytes.size() < palette.size()) throw FileError("Input past end of file", dosPath);
  std::copy(bytes.begin(), bytes.end(), palette.begin());
}

void ApplyPalette(Game& g, const Palette& palette) {
  for (int i = 0; i < kPaletteBytes / 3; ++i) {
    const int32_t red = palette[3 * i];
    const int32_t green = palette[3 * i + 1];
    const int32_t blue = palette[3 * i + 2];
    g.host.SetColour(i, red + 256 * green + 65536 * blue);
  }
}

}  // namespace runeward
