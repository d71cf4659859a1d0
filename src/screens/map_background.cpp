#include "screens/map_background.h"

#include "state/map_grid.h"
#include <array>
#include "graphics/blitters.h"
#include "graphics/draw_block_args.h"
#include "graphics/bmp.h"
#include "graphics/image.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward {

namespace {

// Tiles of the background.
constexpr int kFloorTile = 0;
constexpr int kLoneStackTile = 1;
constexpr int kStackTopTile = 15;
constexpr int kStackBottomTile = 16;
constexpr int kStackMiddleTile = 17;
constexpr int kHazardTile = 23;

// A stacking obstacle's tile follows the stacking cells directly above and below it.
int StackTile(const Game& g, int x, int y) {
  bool above = CellCode(g, x, y - 1) == 't';
  bool below = CellCode(g, x, y + 1) == 't';
  if (above && below) return kStackMiddleTile;
  if (below) return kStackTopTile;
  if (above) return kStackBottomTile;
  return kLoneStackTile;
}

// A final door on the map's edge opens the cell just outside it (two at a corner).
void OpenOutsideOfDoor(Game& g, int x, int y) {
  if (x == 0) SetCell(g, -1, y, ' ');
  if (x == kMapWidth - 1) SetCell(g, kMapWidth, y, ' ');
  if (y == 0) SetCell(g, x, -1, ' ');
  if (y == kMapHeight - 1) SetCell(g, x, kMapHeight, ' ');
}

void PlaceMonster(Game& g, int& placed, int16_t kind, int x, int y) {
  if (placed >= kMonsterSlots) {
    throw FileError("Subscript out of range", CampaignPath(g, g.mapFileName, ".dat"));
  }
  Monster& m = g.monsterTable[placed++];
  m.kind = kind;
  m.x = static_cast<int16_t>(x);
  m.y = static_cast<int16_t>(y);
}

// Decides the background tile of one cell, rewrites the cell and turns start letters
// into the hero's place and monsters.
int PrepareCell(Game& g, int x, int y, int& placed) {
  switch (CellCode(g, x, y)) {
    case 't':
      return StackTile(g, x, y);
    case 'w':
      return 3;
    case 'v':
      return 4;
    case 'r':
      return 5;
    case 'f':
      SetCell(g, x, y, '%');
      return kHazardTile;
    case 'y':
      OpenOutsideOfDoor(g, x, y);
      return kFloorTile;
    // Drawn by every frame, or open ground that blocks: kept as they are.
    case '/':
    case 'b':
    case 'i':
    case 'd':
    case 'a':
    case 'm':
    case 'k':
    case '!':
    case 'j':
    case '$':
      return kFloorTile;
    case '*':
      SetCell(g, x, y, ' ');
      g.heroX = static_cast<int16_t>(x);
      g.heroY = static_cast<int16_t>(y);
      return kFloorTile;
    case 'p':
      PlaceMonster(g, placed, kOrc, x, y);
      SetCell(g, x, y, ' ');
      return kFloorTile;
    case 'c':
      PlaceMonster(g, placed, kTroll, x, y);
      SetCell(g, x, y, ' ');
      return kFloorTile;
    default:
      SetCell(g, x, y, ' ');
      return kFloorTile;
  }
}

// The banner line with the map's hint on the bare frame, kept for the play frames
// (a map without a hint leaves the buffer and the kept line alone).
void ComposeHintBanner(Game& g) {
  g.hintOnScreen = 0;
  const std::string hint = WithoutTrailingBlanks(g.hint);
  if (hint.empty()) return;
  std::array<int16_t, kBannerWords> bare{};
  const int right = kScreenWidth - 1, bottom = kBannerY + kBannerHeight - 1;
  CaptureBlock(g, bare, 0, 1, g.screenBuffer, 0, kBannerY, right, bottom);
  DrawText(g, 1, "[C]" + hint, 0, kBannerY, kBannerColour);
  CaptureBlock(g, g.hintBanner, 0, 1, g.screenBuffer, 0, kBannerY, right, bottom);
  DrawTile(g, 1, g.screenBuffer, bare, 0, 0, kBannerY);
  g.hintOnScreen = 1;
}

}  // namespace

std::string ObjectiveBanner(const std::string& objective) {
  size_t first = objective.find_first_not_of(' ');
  const std::string word = first == std::string::npos ? std::string() : objective.substr(first);
  if (word == "killer") return "Kill 'em all!";
  if (word == "leave_east") return "Leave the map to the east!";
  if (word == "leave_west") return "Leave the map to the west!";
  if (word == "leave_north") return "Leave the map to the north!";
  if (word == "leave_south") return "Leave the map to the south!";
  if (word == "final_door") return "Pass the door!";
  if (word == "item") return "Seek for the magical item!";
  return "";
}

std::string MapPictureFile(const std::string& picture) {
  const bool hasExtension = picture.find('.') != std::string::npos;
  return picture + (hasExtension ? "" : ".bmp");
}

void ComposeMapBackground(Game& g) {
  LoadImageFile(g, g.screenBuffer, 0, CampaignPath(g, "gui", ".bsp"));
  CaptureBlock(g, g.fastModeImage, 0, 1, g.screenBuffer, 40, 40, 55, 55);

  const std::string picture = WithoutTrailingBlanks(g.mapPicture);
  const bool hasPicture = !picture.empty();
  if (hasPicture) {
    LoadBmp(g, 1, g.screenBuffer, CampaignPath(g, MapPictureFile(picture), ""), kMapLeft, kMapTop,
            g.palette);
  }

  for (Monster& m : g.monsterTable) m.kind = kNoMonster;
  int placed = 0;

  // Column by column: monsters are numbered in this order, and the last hero start
  // visited is the one that counts.
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      int tile = PrepareCell(g, x, y, placed);
      // Over a map picture the floor is the picture itself.
      if (tile != kFloorTile || !hasPicture) {
        DrawBlock(g, kToBuffer, g.screenBuffer, g.tileSheet, kTileWords * tile, CellLeft(x), CellTop(y),
                  kZeroTransparent, kNoFlags, kNaturalSize, kNaturalSize, -3 * g.night);
      }
    }
  }

  ComposeHintBanner(g);
  DrawText(g, 1, "[C]Objective: " + ObjectiveBanner(g.objective), 0, kBannerY, kBannerColour);
}

void BuildMapBackground(Game& g) {
  ++g.mapsSetUp;
  ComposeMapBackground(g);
  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp", ScreenFile::kWorkFile);
}

}  // namespace runeward
