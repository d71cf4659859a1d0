// The places file: the fuzzed bytes are the place kept for a campaign in the player's
// folder. A place that reads must read back as itself once written, and once carried
// by a continued run's recording; the selector then lists the campaign as one to
// continue (and only then), draws its place and continues it with R. The same bytes
// read as a kept run must give places only under names a file can safely take (its
// replay lays them out as files).

#include <string>

#include "fuzz_support.h"
#include "flow/campaign_list.h"
#include "graphics/font.h"
#include "screens/kept_runs.h"
#include "screens/selector.h"
#include "state/campaign_place.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<CampaignPlace> place = ParsePlace(text);
  if (place) {
    if (ParsePlace(PlaceText(*place)) != place) {
      fuzz::Fail("the place does not read back as written", "place", text);
    }
    KeptRun run{"", "camp", KeptEntry{"Bob     ", 1}, 1, "idle\n", {{"camp", *place}}};
    const std::optional<KeptRun> back = ParseKeptRun(KeptRunText(run));
    if (!back || back->places != run.places) {
      fuzz::Fail("the place does not read back from a kept run", "place", text);
    }
  }

  if (const std::optional<KeptRun> kept = ParseKeptRun(text)) {
    for (const auto& [campaign, keptPlace] : kept->places) {
      if (!PlaceName(campaign)) fuzz::Fail("a kept run's place has a name no place file may have", "place", text);
    }
  }

  fuzz::ResetDataDir();
  fuzz::Put("player/places/camp.txt", data, size);
  fuzz::Put("global.dat", "camp, A Campaign\r\n");
  fuzz::Put("font.fnt", fuzz::FontFile());
  fuzz::Put("selector.bsp", fuzz::ScreenImageFile(2));
  fuzz::Put("pen.bsp", fuzz::ImageFile(8, 8, 7));
  fuzz::Put("camp/local.dat", "[MAP1]\r\nfilename, map1\r\n[/MAP1]\r\n");
  fuzz::Put("camp/map1.dat", "*  p  c\r\n");
  fuzz::RunOnGame(
      [&](Game& g) {
        g.placesDir = fuzz::DataDir() / "player" / "places";
        if (AllKeptPlaces(g).size() != (place ? 1u : 0u)) {
          fuzz::Fail("the folder's places are not the place read", "place", text);
        }
        LoadCampaignList(g);
        LoadFont(g, "font.fnt");
        RunSelector(g);
      },
      "frames 2\npress R\nframes 3\n", 300);
  return 0;
}
