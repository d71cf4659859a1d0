// Palette files: the fuzzed bytes are grandpal.pal, loaded and programmed into the
// colour table.

#include "fuzz_support.h"
#include "graphics/bmp.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetDataDir();
  fuzz::Put("grandpal.pal", data, size);
  fuzz::RunOnGame([](Game& g) {
    LoadPaletteFile(g, "grandpal.pal", g.palette);
    ApplyPalette(g, g.palette);
  });
  return 0;
}
