// Text items: the fuzzed bytes are a text file, read with every reader of the file
// services in an order the first bytes choose.

#include "fuzz_support.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const uint16_t order = static_cast<uint16_t>(params.Word());
  fuzz::ResetDataDir();
  fuzz::Put("items.txt", params.rest(), params.restSize());
  fuzz::RunOnGame([&](Game& g) {
    g.files.Open(1, "items.txt", OpenMode::kReadText);
    // At most 200 items; every read but the first needs a byte left.
    for (int i = 0; i < 200 && (i == 0 || !g.files.AtEnd(1)); ++i) {
      switch ((order >> (2 * (i % 8))) & 3) {
        case 0: (void)g.files.ReadTextItem(1); break;
        case 1: (void)g.files.ReadIntegerItem(1); break;
        case 2: (void)g.files.ReadTextItem(1, 8); break;
        case 3: (void)g.files.ReadTextItem(1, 1); break;
      }
    }
    g.files.Close(1);
  });
  return 0;
}
