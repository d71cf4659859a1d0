#include "world/combat.h"

#include "state/game_sounds.h"
#include "state/map_grid.h"
#include "graphics/image.h"
#include "state/game_random.h"
#include "state/monster_table.h"
#include "world/play_frame.h"
#include "world/sparks.h"

namespace runeward {

namespace {

using audio::Sound;

constexpr int kHitColour = 21;
constexpr int kTrailColour = 14;

// Where the colour of a broken block or a new barrier is read: just right of the cell,
// at its middle height.
int SampleX(int tx) { return CellLeft(tx) + kCellPixels; }
int SampleY(int ty) { return CellMiddleY(ty); }

int SampleColour(const Game& g, int tx, int ty) {
  return GetPixel(g, 1, g.screenBuffer, SampleX(tx), SampleY(ty));
}

void EmitMany(Game& g, int count, int px, int py, int colour) {
  for (int i = 0; i < count; ++i) EmitEffect(g, px, py, colour);
}

// Division rounded toward zero, also for a negative dividend.
int DivideTowardZero(int value, int divisor) {
  const int whole = (value < 0 ? -value : value) / divisor;
  return value < 0 ? -whole : whole;
}

// What a blow at the cell will do, heard as the blow starts.
Sound BlowSound(const Game& g, int tx, int ty) {
  if (CellFreeOfMonsters(g, tx, ty) == 0) {
    return g.monsterTable[MonsterAt(g, tx, ty)].kind == kOrc ? Sound::kBlowOrc : Sound::kBlowTroll;
  }
  return CellCode(g, tx, ty) == 'b' ? Sound::kBlowBlock : Sound::kBlow;
}

}  // namespace

void Strike(Game& g, int tx, int ty) {
  PlaySound(g, BlowSound(g, tx, ty));
  g.burstOn = 1;
  g.burstX = static_cast<int16_t>(CellMiddleX(tx));
  g.burstY = static_cast<int16_t>(CellMiddleY(ty));
  for (int size = 48; size >= 4; size -= 4) {
    g.burstSize = static_cast<int16_t>(size);
    DrawPlayFrame(g);
  }

  if (CellCode(g, tx, ty) == 'b') {
    SetCell(g, tx, ty, ' ');
    const int pieces = RandomBelow(g, 30) + 5;
    for (int i = 0; i <= pieces; ++i) {
      EmitEffect(g, CellMiddleX(tx), CellMiddleY(ty), SampleColour(g, tx, ty));
    }
  }

  // A blow kills an orc; a troll shrugs it off.
  if (CellFreeOfMonsters(g, tx, ty) == 0) {
    Monster& m = g.monsterTable[MonsterAt(g, tx, ty)];
    if (m.kind == kOrc) {
      m.kind = kNoMonster;
      PlaySound(g, Sound::kOrcDies);
      EmitMany(g, RandomBelow(g, 20) + 6, CellMiddleX(tx), CellMiddleY(ty), kHitColour);
      g.score += 30;
      EmitMany(g, 15, CellMiddleX(tx), CellMiddleY(ty), kScoreSparkColour);
    }
  }

  g.burstOn = 0;
  g.turnTaken = 1;
}

void ShootArrow(Game& g, int tx, int ty) {
  PlaySound(g, Sound::kArrow);
  g.arrows -= 1;
  g.arrowPixelX = static_cast<int16_t>(CellLeft(g.heroX));
  g.arrowPixelY = static_cast<int16_t>(CellTop(g.heroY));
  const int stepX = 2 * (tx - g.heroX);
  const int stepY = 2 * (ty - g.heroY);
  // Aimed at the hero's own cell the arrow would never leave it; it falls at once.
  const bool standing = stepX == 0 && stepY == 0;

  bool stopped = false;
  while (!stopped) {
    g.arrowPixelX += stepX;
    g.arrowPixelY += stepY;
    g.arrowFlying = 1;
    const int cx = DivideTowardZero(g.arrowPixelX - kMapLeft, kCellPixels);
    const int cy = DivideTowardZero(g.arrowPixelY - kMapTop, kCellPixels);

    // Walls, doors, items, barriers and the grid's border all stop it.
    if (GetCell(g, cx, cy) != ' ' || standing) stopped = true;
    const bool hitsMonster = CellFreeOfMonsters(g, cx, cy) == 0;
    if (stopped && !hitsMonster) PlaySound(g, Sound::kArrowWall);

    if (hitsMonster) {
      Monster& m = g.monsterTable[MonsterAt(g, cx, cy)];
      if (m.kind == kOrc) {
        PlaySound(g, Sound::kOrcDies);
      } else {
        PlaySound(g, Sound::kArrowTroll);
        PlaySound(g, Sound::kTrollDies);
      }
      EmitMany(g, RandomBelow(g, 20) + 6, g.arrowPixelX, g.arrowPixelY, kHitColour);
      if (m.kind == kOrc) {
        g.score += 20;
        EmitMany(g, 10, CellMiddleX(tx), CellMiddleY(ty), kScoreSparkColour);
      } else {
        g.score += 50;
        EmitMany(g, 25, CellMiddleX(tx), CellMiddleY(ty), kScoreSparkColour);
      }
      m.kind = kNoMonster;
      stopped = true;
    }

    EmitEffect(g, g.arrowPixelX, g.arrowPixelY, kTrailColour);
    DrawPlayFrame(g);
  }

  g.arrowFlying = 0;
  g.turnTaken = 1;
}

void CastMagic(Game& g, int tx, int ty) {
  if (CellFreeOfMonsters(g, tx, ty) != 1 || CellCode(g, tx, ty) != ' ') {
    PlaySoundOncePerPress(g, Sound::kSpellFail);
    return;
  }
  PlaySound(g, Sound::kBarrier);
  EmitEffect(g, SampleX(tx), SampleY(ty), SampleColour(g, tx, ty));
  SetCell(g, tx, ty, '!');
  g.magic -= 1;
  g.turnTaken = 1;
}

}  // namespace runeward
