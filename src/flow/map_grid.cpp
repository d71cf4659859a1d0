#include "flow/map_grid.h"

#include "flow/game.h"
#include "flow/run_game.h"
#include "platform/text.h"
#include "screens/error_screen.h"

namespace runeward {

namespace {

constexpr int kMapChannel = 1;

}  // namespace

char GetCell(const Game& g, int x, int y) { return g.mapGrid.Get(x, y); }

void SetCell(Game& g, int x, int y, char code) { g.mapGrid.Set(x, y, code); }

char CellCode(const Game& g, int x, int y) { return LowerChar(GetCell(g, x, y)); }

std::string CampaignPath(const Game& g, const std::string& name, const std::string& extension) {
  // Names from the custom lists arrive padded with blanks to 8 characters; the blanks
  // are not part of the file name.
  return g.campaignDir + "\\" + WithoutTrailingBlanks(name) + extension;
}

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
