// Image files and the blitters: the fuzzed bytes after the parameters are a .bsp file,
// loaded into a word array of a fuzzed size at a fuzzed start; the block found there is
// then drawn by every blitter with fuzzed flags, colours, size and position, onto the
// screen buffer or the screen.

#include <vector>

#include "fuzz_support.h"
#include "graphics/blitters.h"
#include "graphics/image.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params p(data, size);
  const int words = p.Between(1, kScreenBufferWords);
  const int loadStart = p.Between(-1, words);
  const int drawStart = p.Between(-2, words + 2);
  const int toBuffer = p.Byte() & 1;
  const int x = p.Between(-400, 700);
  const int y = p.Between(-400, 700);
  const int colourKey = p.Word();
  const int drawFlags = p.Word();
  // The scaled sizes stay small enough for a quick run; the block's own size is what
  // the file says.
  const int width = p.Byte() & 1 ? kNaturalSize : p.Between(-2, 700);
  const int height = p.Byte() & 1 ? kNaturalSize : p.Between(-2, 700);
  const int brightness = p.Between(-20, 20);
  const int colour = p.Word();
  const int mode = p.Between(0, 4);
  fuzz::ResetDataDir();
  fuzz::Put("block.bsp", p.rest(), p.restSize());

  fuzz::RunOnGame([&](Game& g) {
    std::vector<int16_t> array(static_cast<size_t>(words));
    LoadImageFile(g, array, loadStart, "block.bsp");
    Words target = g.screenBuffer;
    DrawBlock(g, toBuffer, target, array, drawStart, x, y, colourKey, drawFlags, width, height,
              brightness);
    DrawTile(g, toBuffer, target, array, drawStart, x, y);
    DrawTileShaded(g, toBuffer, target, array, drawStart, x, y, colourKey, brightness);
    DrawBlockOutlined(g, array, drawStart, toBuffer, target, x, y, colourKey, colour);
    DrawBlockMirrored(g, array, drawStart, toBuffer, target, x, y, colourKey, mode);
    DrawSilhouette(g, array, drawStart, toBuffer, target, x, y, colourKey, colour);
    DrawBlockScaled(g, array, drawStart, toBuffer, target, x, y, colourKey,
                    width == kNaturalSize ? 16 : width, height == kNaturalSize ? 16 : height);
    // The loaded picture as the play screen uses a saved background.
    CaptureBlock(g, g.tileSheet, kTileWords * (mode % kTileCount), 1, array, x, y, x + 7, y + 7);
    ShowScreenBuffer(g, g.screenBuffer);
  });
  return 0;
}
