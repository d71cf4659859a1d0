#pragma once
// A map ready to be played in tests: an open 30x15 field of floor with the border left
// as zero bytes, a saved background, tiles that draw every figure as a solid square of
// a colour of its own, and a custom-map set-up whose won and lost pictures can be told
// apart on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state/game.h"
#include "graphics/image.h"
#include "state/game_random.h"
#include "support/picture_files.h"
#include "support/test_game.h"
#include "state/monster_table.h"

namespace runeward::testing {

// Colours of the solid tiles. Figures: hero by facing, monsters by kind and facing.
inline int HeroColour(int facing) { return 0x90 + facing; }
inline int MonsterColour(int kind, int facing) { return 0xA0 + 0x10 * (kind - 1) + facing; }
inline constexpr int kArrowColour = 0xC8;
inline constexpr int kWonGroup = 4;   // the won picture is drawn in colour group 4
inline constexpr int kLostGroup = 5;  // the lost picture in group 5

struct Pixel {
  int x, y, colour;
};

// A memory-image file of a whole screen buffer, every pixel `fill` except those given.
inline std::string ScreenFile(int fill, const std::vector<Pixel>& pixels = {}) {
  Picture screen(320, 200, static_cast<uint8_t>(fill));
  for (const Pixel& p : pixels) screen.At(p.x, p.y) = static_cast<uint8_t>(p.colour);
  return BspFile(screen);
}

// Fills tile k with one colour (0 leaves it transparent).
inline void PaintTile(Game& g, int k, int colour) {
  int16_t* tile = g.tileSheet.data() + kTileWords * k;
  tile[0] = 64;
  tile[1] = 8;
  auto* pixels = reinterpret_cast<uint8_t*>(tile + 2);
  for (int i = 0; i < 64; ++i) pixels[i] = static_cast<uint8_t>(colour);
}

struct PlayField : TestGame {
  Game& g = game;

  PlayField() {
    BuildRowOffsets(g, 320);
    WriteBackground();
    for (int k = 0; k < kTileCount; ++k) PaintTile(g, k, 0);
    for (int facing = 0; facing < 4; ++facing) {
      for (int frame = 0; frame < 3; ++frame) {
        PaintTile(g, 35 + 3 * facing + frame, HeroColour(facing));
        PaintTile(g, 47 + 3 * facing + frame, MonsterColour(kOrc, facing));
        PaintTile(g, 59 + 3 * facing + frame, MonsterColour(kTroll, facing));
      }
      PaintTile(g, 71 + facing, kArrowColour);
    }
    g.burstImage[0] = 256;
    g.burstImage[1] = 32;
    g.fastModeImage[0] = 128;
    g.fastModeImage[1] = 16;
    for (int x = 0; x < kMapWidth; ++x) {
      for (int y = 0; y < kMapHeight; ++y) g.mapGrid.Set(x, y, ' ');
    }
    g.playMode = 1;
    g.campaignDir = "custom";
    g.screenWon = "winner1";
    g.screenLost = "loser1";
    Write("custom/winner1.bsp", ScreenFile(16 * kWonGroup + 8));
    Write("custom/loser1.bsp", ScreenFile(16 * kLostGroup + 8));
    g.targetFrameRate = 36;
    g.turnDelayDivisor = 36;
    g.delayDivisor = 1;
    g.mapNumber = 1;
    PlaceHero(15, 7);
  }

  // The saved background: colour 0 with the pixels given.
  void WriteBackground(const std::vector<Pixel>& pixels = {}) {
    Write("tempscrn.bsp", ScreenFile(0, pixels));
  }

  void PlaceHero(int x, int y) {
    g.heroX = g.heroTargetX = static_cast<int16_t>(x);
    g.heroY = g.heroTargetY = static_cast<int16_t>(y);
  }

  Monster& AddMonster(int slot, int16_t kind, int x, int y, int16_t facing = 0,
                      int16_t direction = kStepNone) {
    Monster& m = g.monsterTable[slot];
    m = Monster{};
    m.kind = kind;
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
    m.facing = facing;
    m.direction = direction;
    return m;
  }

  void Hold(std::initializer_list<int> codes) {
    for (int code : codes) g.keyState[code] = 1;
  }

  int64_t Frames() const { return host.framesShown; }

  // Colour group of the middle of the screen: tells which picture was revealed last.
  int ScreenGroup() const { return host.screen[320 * 100 + 160] / 16; }

  // Top-left pixel of everything on the screen drawn in this colour.
  std::optional<std::pair<int, int>> Find(int colour) const {
    std::optional<std::pair<int, int>> corner;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (host.screen[kScreenWidth * y + x] != colour) continue;
        if (!corner) corner = {x, y};
        corner->first = std::min(corner->first, x);
        corner->second = std::min(corner->second, y);
      }
    }
    return corner;
  }

  // Reseeds the generator so that the next draws of RandomBelow give these values.
  void ArrangeDraws(std::initializer_list<std::pair<int, int>> draws) {
    for (int seed = 1; seed < 1000000; ++seed) {
      Random probe;
      probe.Randomize(seed);
      bool fits = true;
      for (auto [n, value] : draws) {
        if (static_cast<int>(probe.RandomUnit() * n) != value) {
          fits = false;
          break;
        }
      }
      if (fits) {
        g.random.Randomize(seed);
        return;
      }
    }
    FAIL() << "no seed gives the wanted draws";
  }

  int CountEffects(int colour) const {
    int count = 0;
    for (const Effect& e : g.effectList) count += e.life > 0 && e.colour == colour;
    return count;
  }
};

}  // namespace runeward::testing
