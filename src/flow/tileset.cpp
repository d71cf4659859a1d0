#include "flow/tileset.h"

#include <iostream>

#include "state/map_grid.h"
#include "flow/run_game.h"
#include "graphics/keyboard.h"
#include "graphics/bmp.h"
#include "graphics/image.h"
#include "screens/error_screen.h"

namespace runeward {

namespace {

constexpr int kTilePitch = 9;  // 8 pixels of tile and one of spacing
constexpr int kTileSize = 8;

// Cuts the 80 tiles, 35 to a row, and the burst square out of the picture in the
// screen buffer.
void CutTiles(Game& g) {
  int x = -kTilePitch;
  int y = 0;
  for (int i = 0; i < kTileCount; ++i) {
    x += kTilePitch;
    if (x + kTileSize > kScreenWidth - 1) {
      y += kTilePitch;
      x = 0;
    }
    CaptureBlock(g, g.tileSheet, kTileWords * i, 1, g.screenBuffer, x, y, x + kTileSize - 1,
                 y + kTileSize - 1);
  }
  CaptureBlock(g, g.burstImage, 0, 1, g.screenBuffer, 0, 27, 31, 58);
}

}  // namespace

void LoadTileSheet(Game& g) {
  const std::string imagePath = CampaignPath(g, g.tilesetName, ".bsp");
  if (g.files.FileExists(imagePath) == 1) {
    LoadImageFile(g, g.screenBuffer, 0, imagePath);
    CutTiles(g);
    return;
  }

  const std::string bmpPath = CampaignPath(g, g.tilesetName, ".bmp");
  if (g.files.FileExists(bmpPath) == 1) {
    // The picture is converted once; the next start finds the image file.
    ConvertBmpToScreenImage(g, bmpPath, imagePath, g.screenBuffer);
    // The game's window says nothing about it, so tell whoever started it.
    std::cerr << "runeward: the tileset '" << bmpPath << "' was converted to '" << imagePath
              << "'; start the game again to play.\n";
    FatalStop(g);
  }

  ShowErrorScreen(g, "The Tileset '" + g.tilesetName + "' is missing.");
  FatalStop(g);
}

}  // namespace runeward
