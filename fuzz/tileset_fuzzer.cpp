// Tilesets: the fuzzed bytes are a tileset, as a .bsp picture that is cut into tiles or
// as a BMP picture that is converted, as the first byte chooses.

#include "fuzz_support.h"
#include "flow/tileset.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params p(data, size);
  const bool bmp = p.Byte() & 1;
  fuzz::ResetDataDir();
  fuzz::Put(bmp ? "camp/tiles.bmp" : "camp/tiles.bsp", p.rest(), p.restSize());
  fuzz::RunOnGame([](Game& g) {
    g.campaignDir = "camp";
    g.tilesetName = "tiles";
    LoadTileSheet(g);
  });
  return 0;
}
