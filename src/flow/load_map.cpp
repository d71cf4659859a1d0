#include "flow/load_map.h"

#include "graphics/keyboard.h"
#include "screens/error_screen.h"
#include "state/map_grid.h"

namespace runeward {

namespace {

constexpr int kMapChannel = 1;

}  // namespace

void LoadMap(Game& g) {
  const std::string path = CampaignPath(g, g.mapFileName, ".dat");
  if (g.files.FileExists(path) == 0) {
    ShowErrorScreen(g, "The map '" + g.mapFileName + ".dat' is missing.");
    FatalStop(g);
  }

  g.files.Open(kMapChannel, path, OpenMode::kReadText);
  try {
    // One text item per row; a short row is padded with floor, a long one is cut, and
    // whatever follows the last row is never read.
    for (int y = 0; y < kMapHeight; ++y) {
      const std::string row = g.files.ReadTextItem(kMapChannel);
      for (int x = 0; x < kMapWidth; ++x) {
        SetCell(g, x, y, x < static_cast<int>(row.size()) ? row[x] : ' ');
      }
    }
  } catch (...) {
    g.files.Close(kMapChannel);
    throw;
  }
  g.files.Close(kMapChannel);
}

}  // namespace runeward
