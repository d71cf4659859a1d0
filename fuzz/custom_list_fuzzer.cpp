// Custom-map lists: the fuzzed bytes are custom\custom.txt, read by the custom-map setup,
// whose map and tileset rows are stepped through to the right and back before a map is
// chosen. The first byte sets how far.

#include "fuzz_support.h"
#include "graphics/font.h"
#include "screens/selector.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int steps = params.Byte() % 64;
  fuzz::ResetDataDir();
  fuzz::Put("custom/custom.txt", params.rest(), params.restSize());
  fuzz::Put("custom.bsp", fuzz::ScreenImageFile(4));
  fuzz::Put("font.fnt", fuzz::FontFile());
  std::string script;
  for (const char* row : {"", "tap Down\ntap Down\n"}) {
    script += row;
    for (int i = 0; i < steps; ++i) script += "tap Right\n";
    for (int i = 0; i < steps / 2; ++i) script += "tap Left\n";
  }
  script += "press Enter\nframes 2\n";
  fuzz::RunOnGame(
      [](Game& g) {
        LoadFont(g, "font.fnt");
        RunCustomSetup(g);
      },
      script, 2000);
  return 0;
}
