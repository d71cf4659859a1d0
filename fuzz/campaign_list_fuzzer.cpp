// Campaign lists: the fuzzed bytes are global.dat, read at start-up and shown by the
// selector, in which the cursor goes down and a campaign is chosen.

#include "fuzz_support.h"
#include "flow/campaign_list.h"
#include "graphics/font.h"
#include "screens/selector.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int downs = params.Byte() % 20;
  fuzz::ResetDataDir();
  fuzz::Put("global.dat", params.rest(), params.restSize());
  fuzz::Put("font.fnt", fuzz::FontFile());
  fuzz::Put("selector.bsp", fuzz::ScreenImageFile(2));
  fuzz::Put("pen.bsp", fuzz::ImageFile(8, 8, 7));
  fuzz::Put("custom.bsp", fuzz::ScreenImageFile(4));
  fuzz::Put("custom/custom.txt", "map1\r\n--------\r\ntiles\r\n--------\r\n");
  std::string script;
  for (int i = 0; i < downs; ++i) script += "tap Down\nframes 1\n";
  script += "press Enter\nframes 3\n";
  fuzz::RunOnGame(
      [](Game& g) {
        LoadCampaignList(g);
        LoadFont(g, "font.fnt");
        RunSelector(g);
      },
      script, 500);
  return 0;
}
