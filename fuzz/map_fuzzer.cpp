// Map files: the fuzzed bytes are a custom map, read into the map grid and turned into
// the play screen's background with its hero and monsters.

#include "fuzz_support.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "screens/map_background.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetDataDir();
  fuzz::Put("custom/fuzz.dat", data, size);
  fuzz::Put("custom/gui.bsp", fuzz::ScreenImageFile(3));
  fuzz::RunOnGame([](Game& g) {
    g.campaignDir = "custom";
    g.mapFileName = "fuzz";
    g.objective = "killer";
    LoadMap(g);
    BuildMapBackground(g);
  });
  return 0;
}
