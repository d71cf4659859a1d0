#include "state/map_grid.h"

#include "state/game.h"
#include "platform/text.h"

namespace runeward {

char GetCell(const Game& g, int x, int y) { return g.mapGrid.Get(x, y); }

void SetCell(Game& g, int x, int y, char code) { g.mapGrid.Set(x, y, code); }

char CellCode(const Game& g, int x, int y) { return LowerChar(GetCell(g, x, y)); }

std::string CampaignPath(const Game& g, const std::string& name, const std::string& extension) {
  // Names from the custom lists arrive padded with blanks to 8 characters; the blanks
  // are not part of the file name.
  return g.campaignDir + "\\" + WithoutTrailingBlanks(name) + extension;
}

}  // namespace runeward
