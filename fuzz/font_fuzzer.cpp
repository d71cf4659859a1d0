// Font files: the fuzzed bytes are font.fnt, loaded and used to write every glyph, plain
// and centred, on the screen buffer and on the screen, in part off their edges.

#include <string>

#include "fuzz_support.h"
#include "graphics/font.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetDataDir();
  fuzz::Put("font.fnt", data, size);
  fuzz::RunOnGame([](Game& g) {
    LoadFont(g, "font.fnt");
    const std::string all(kGlyphAlphabet);
    DrawText(g, 1, all, -4, 3, 15);
    DrawText(g, 0, "[C]" + all, 0, 196, 7);
    DrawText(g, 1, "[C]x", 300, -3, 255);
  });
  return 0;
}
