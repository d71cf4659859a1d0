// BMP files: the fuzzed bytes after the parameters are a BMP picture, drawn at a fuzzed
// place on the screen buffer or the screen with its colours taken into the palette, and
// measured and converted as the tileset loader and the converters do.

#include <array>

#include "fuzz_support.h"
#include "graphics/bmp.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params p(data, size);
  const int toBuffer = p.Byte() & 1;
  const double x0 = p.Between(-400, 400) / 2.0;
  const double y0 = p.Between(-400, 400) / 2.0;
  const int convert = p.Byte() % 3;
  fuzz::ResetDataDir();
  fuzz::Put("picture.bmp", p.rest(), p.restSize());

  fuzz::RunOnGame([&](Game& g) {
    LoadBmp(g, toBuffer, g.screenBuffer, "picture.bmp", x0, y0, g.palette);
    (void)BmpWidth(g, "picture.bmp");
    (void)BmpHeight(g, "picture.bmp");
    switch (convert) {
      case 0:
        ConvertBmpToScreenImage(g, "picture.bmp", "picture.bsp", g.screenBuffer);
        break;
      case 1: {
        std::array<int16_t, 2000> block{};
        ConvertBmpToBlockImage(g, "picture.bmp", "picture.bsp", block);
        break;
      }
      case 2:
        ConvertFontSheet(g, "picture.bmp", "font.fnt");
        break;
    }
  });
  return 0;
}
