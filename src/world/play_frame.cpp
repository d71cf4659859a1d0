#include "world/play_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "state/map_grid.h"
#include "graphics/blitters.h"
#include "graphics/draw_block_args.h"
#include "graphics/image.h"
#include "state/game_clock.h"
#include "graphics/font.h"
#include "platform/text.h"
#include "world/sparks.h"
#include "world/weather.h"

namespace runeward {

namespace {

constexpr int kNoTile = -1;

// Tiles of the cells that change during play.
constexpr int kBreakableTile = 2;
constexpr int kDoorTile = 6;  // +1 when open ground lies beside it
constexpr int kFinalDoorTile = 8;
constexpr int kArrowsTile = 10;
constexpr int kMagicTile = 11;
constexpr int kKeyTile = 12;
constexpr int kBigTreasureTile = 13;
constexpr int kSmallTreasureTile = 14;
constexpr int kBarrierTile = 18;  // + the barrier's phase 0..3
constexpr int kItemTile = 22;

// Sprites.
constexpr int kFigureTile = 35;  // + 12 x kind + 3 x facing + walk frame
constexpr int kFlyingArrowTile = 71;  // + the hero's facing

constexpr int kStatusColour = 14;
constexpr int kFastModeX = 279, kFastModeY = 140;

constexpr int kMaxFramesCounted = 30000;
constexpr int kDelayStep = 8;  // delay units per frame above or below the target rate

// The cell's code as CellCode gives it, read here without a call: every frame asks it
// of all 450 cells.
char CodeAt(const Game& g, int x, int y) { return LowerChar(g.mapGrid.Get(x, y)); }

bool OpenBeside(const Game& g, int x, int y) {
  return CodeAt(g, x - 1, y) == ' ' || CodeAt(g, x + 1, y) == ' ';
}

// The codes (in lower case) of the cells that can change. Most cells hold none of
// them, and the scan passes over those at one look each.
constexpr auto kChangingCodes = [] {
  std::array<bool, 256> changing{};
  for (const char code : std::string_view("bdyamkj$!i")) changing[static_cast<uint8_t>(code)] = true;
  return changing;
}();

int ChangingCellTile(Game& g, int x, int y, char code) {
  switch (code) {
    case 'b': return kBreakableTile;
    case 'd': return kDoorTile + (OpenBeside(g, x, y) ? 1 : 0);
    case 'y': return kFinalDoorTile + (OpenBeside(g, x, y) ? 1 : 0);
    case 'a': return kArrowsTile;
    case 'm': return kMagicTile;
    case 'k': return kKeyTile;
    case 'j': return kBigTreasureTile;
    case '$': return kSmallTreasureTile;
    case '!':
      // Every barrier cell drawn moves the animation on by one phase.
      g.barrierFrame = static_cast<int16_t>((g.barrierFrame + 1) % 4);
      return kBarrierTile + g.barrierFrame;
    case 'i': return kItemTile;
    default: return kNoTile;
  }
}

void DrawChangingCells(Game& g) {
  const int shift = -3 * g.night;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      const char code = CodeAt(g, x, y);
      if (!kChangingCodes[static_cast<uint8_t>(code)]) continue;
      const int tile = ChangingCellTile(g, x, y, code);
      if (tile == kNoTile) continue;
      DrawTileShaded(g, 1, g.screenBuffer, g.tileSheet, kTileWords * tile, CellLeft(x), CellTop(y),
                     0, shift);
    }
  }
}

// A sprite of the tile sheet into the buffer; a tile number off the sheet draws nothing.
void DrawSprite(Game& g, int tile, int x, int y, int drawFlags, int brightnessShift) {
  if (tile < 0 || tile >= kTileCount) return;
  DrawBlock(g, kToBuffer, g.screenBuffer, g.tileSheet, kTileWords * tile, x, y, kZeroTransparent, drawFlags,
            kNaturalSize, kNaturalSize, brightnessShift);
}

void DrawHero(Game& g) {
  const int frame = WalkFrame(g.heroOffsetX, g.heroOffsetY, g.heroWalking);
  DrawSprite(g, kFigureTile + 3 * g.heroFacing + frame, CellLeft(g.heroX) + g.heroOffsetX,
             CellTop(g.heroY) + g.heroOffsetY, kNoFlags, -2 * g.night);
}

void DrawMonsters(Game& g) {
  for (const Monster& m : g.monsterTable) {
    if (m.kind == kNoMonster) continue;
    const int ghost = m.kind == kOrc ? g.orcGhost : g.trollGhost;
    const int lighten = m.kind == kOrc ? g.orcLightenUp : g.trollLightenUp;
    int drawFlags;
    if (ghost == 0) {
      drawFlags = kNoFlags;
    } else if (ghost == 1) {
      drawFlags = kBlendFlag;
    } else {
      continue;  // an invisible kind
    }
    const int frame = WalkFrame(m.offsetX, m.offsetY, m.walking);
    DrawSprite(g, kFigureTile + 12 * m.kind + 3 * m.facing + frame, CellLeft(m.x) + m.offsetX,
               CellTop(m.y) + m.offsetY, drawFlags, -2 * g.night + lighten);
  }
}

void DrawSparks(Game& g) {
  for (const Effect& e : g.effectList) {
    if (e.life <= 0) continue;
    // Far-flung sparks are off the screen; PutPixel ignores them.
    const float fx = std::clamp(std::floor(e.x), -32768.0f, 32767.0f);
    const float fy = std::clamp(std::floor(e.y), -32768.0f, 32767.0f);
    PutPixel(g, 1, g.screenBuffer, static_cast<int>(fx), static_cast<int>(fy), e.colour);
  }
}

void DrawBurst(Game& g) {
  const int half = g.burstSize / 2;
  DrawBlock(g, kToBuffer, g.screenBuffer, g.burstImage, 0, g.burstX - half, g.burstY - half, kZeroTransparent,
            kBlendFlag, g.burstSize, g.burstSize, 3 * g.night);
}

void DrawStatus(Game& g) {
  DrawText(g, 1, std::to_string(g.arrows), 22, 40, kStatusColour);
  DrawText(g, 1, std::to_string(g.magic), 22, 73, kStatusColour);
  // The last three digits sit in three cells of their own, right-aligned; the thousands
  // are written beneath them.
  const std::string padded = "   " + std::to_string(g.score);
  DrawText(g, 1, padded.substr(padded.size() - 3), 5, 106, kStatusColour);
  DrawText(g, 1, std::to_string(g.score / 1000), 22, 115, kStatusColour);
  DrawText(g, 1, std::to_string(g.keys), 22, 139, kStatusColour);
}

// While a map's hint is in view (Game::hintOnScreen), its banner line goes over the
// objective's.
void DrawHintBanner(Game& g) {
  if (g.hintOnScreen == 1) DrawTile(g, 1, g.screenBuffer, g.hintBanner, 0, 0, kBannerY);
}

}  // namespace

int WalkFrame(int offsetX, int offsetY, int walking) {
  if (walking == 0) return 1;
  const int offset = offsetX != 0 ? offsetX : offsetY;
  const int frame = offset / 2;
  return frame == 3 ? 1 : frame;
}

void PaceFrame(Game& g) {
  const std::string clock = ClockText(g);
  if (clock != g.lastClockText) {
    g.frameDelay += kDelayStep * (g.framesThisSecond - g.targetFrameRate);
    if (g.frameDelay < 0) g.frameDelay = 0;
    g.lastClockText = clock;
    g.framesLastSecond = g.framesThisSecond;
    g.framesThisSecond = 0;
  }
  g.framesThisSecond = static_cast<int16_t>(std::min(g.framesThisSecond + 1, kMaxFramesCounted));
  // The divisor is 1 or, during a turn, 36; a divisor that was never set counts as 1.
  const int divisor = g.delayDivisor > 0 ? g.delayDivisor : 1;
  g.host.Delay(g.frameDelay / divisor + 1);
}

void DrawMapFigures(Game& g) {
  DrawChangingCells(g);
  DrawHero(g);
  DrawMonsters(g);
}

void DrawPlayFrame(Game& g) {
  AdvanceEffects(g);
  LoadImageFile(g, g.screenBuffer, 0, "tempscrn.bsp");
  DrawHintBanner(g);
  DrawMapFigures(g);
  if (g.arrowFlying == 1) {
    DrawSprite(g, kFlyingArrowTile + g.heroFacing, g.arrowPixelX, g.arrowPixelY, kNoFlags,
               -2 * g.night);
  }
  DrawSparks(g);
  if (g.burstOn == 1) DrawBurst(g);
  DrawStatus(g);
  if (g.fastMode != 0) {
    DrawTile(g, 1, g.screenBuffer, g.fastModeImage, 0, kFastModeX, kFastModeY);
  }
  if (g.cloudy == 1) DrawClouds(g);
  if (g.rainy == 1) DrawRain(g);
  ShowScreenBuffer(g, g.screenBuffer);
  PaceFrame(g);
}

}  // namespace runeward
