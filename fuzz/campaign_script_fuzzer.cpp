// Campaign scripts: the fuzzed bytes are a campaign's local.dat. The section of the map
// the first byte names is read, and what it names is loaded as the game loads a map: its
// tileset, its map file and its background with the map picture.

#include "fuzz_support.h"
#include "flow/campaign_script.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "flow/tileset.h"
#include "screens/map_background.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int mapNumber = params.Byte() % 4;
  fuzz::ResetDataDir();
  fuzz::Put("camp/local.dat", params.rest(), params.restSize());
  fuzz::Put("camp/tiles.bsp", fuzz::ScreenImageFile(5));
  fuzz::Put("camp/map1.dat", "*  p  c\r\n");
  fuzz::Put("camp/gui.bsp", fuzz::ScreenImageFile(3));
  fuzz::RunOnGame([&](Game& g) {
    g.campaignDir = "camp";
    g.mapNumber = static_cast<int16_t>(mapNumber);
    LoadMapSettings(g);
    if (g.campaignOver != 0) return;
    LoadTileSheet(g);
    LoadMap(g);
    BuildMapBackground(g);
  });
  return 0;
}
