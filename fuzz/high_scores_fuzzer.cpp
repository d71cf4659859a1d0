// High-score tables: the fuzzed bytes are a campaign's high.txt, shown after a campaign
// that ended with the score the first two bytes give. A qualifying score is entered
// under a typed name and the table is written back; a score that does not qualify
// leaves the table after a key.

#include "fuzz_support.h"
#include "graphics/font.h"
#include "screens/high_scores.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const int16_t score = params.Word();
  fuzz::ResetDataDir();
  fuzz::Put("camp/high.txt", params.rest(), params.restSize());
  fuzz::Put("camp/highscr.bsp", fuzz::ScreenImageFile(6));
  fuzz::Put("font.fnt", fuzz::FontFile());
  fuzz::RunOnGame(
      [&](Game& g) {
        LoadFont(g, "font.fnt");
        g.campaignDir = "camp";
        g.mapStartScore = score;
        ShowHighScores(g);
      },
      "frames 1\ntap Enter\ntype Ab\\b`z\\n\ntype x\n", 200);
  return 0;
}
