/*
 * Carries the game from a won or lost map to what follows. Both ends show their picture first; a
 * custom map then stops the play loop, while a campaign reads the section for mapNumber and sets
 * up that map. The settings must be read before SetUpMap, which works from the names they leave in
 * the state.
 */
#include "flow/map_change.h"

#include "state/game_sounds.h"
#include "state/campaign_place.h"
#include "flow/campaign_script.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "flow/tileset.h"
#include "graphics/blitters.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "graphics/square_reveal.h"
#include "state/game_random.h"
#include "screens/map_background.h"
#include "world/sparks.h"

namespace runeward {

namespace {

constexpr int16_t kMapBonus = 100;

void ClearStores(Game& g) {
  g.arrows = 0;
  g.magic = 0;
  g.keys = 0;
}

}  // namespace

void SetUpMap(Game& g) {
  PlayMapMusic(g);
  LoadTileSheet(g);
  LoadMap(g);
  BuildMapBackground(g);
}

void RevealPicture(Game& g, const std::string& name) {
  LoadImageFile(g, g.screenBuffer, 0, CampaignPath(g, name, ".bsp"));
  RevealInRandomSquares(g, kBlendFlag);
}

void WinMap(Game& g) {
  g.mapEnd = MapEnd::kWon;
  PlaySound(g, audio::Sound::kMapWon);
  RevealPicture(g, g.screenWon);
  if (g.playMode == kPlayCustomMap) {
    g.mapLoopDone = 1;
    return;
  }
  g.score = static_cast<int16_t>(g.score + kMapBonus);
  g.mapStartScore = g.score;
  g.mapNumber = static_cast<int16_t>(g.mapNumber + 1);
  ClearStores(g);
  // LoadMapSettings sets this flag but does not clear it, so it must be 0 beforehand for the test
  // below to work.
  g.campaignOver = 0;
  LoadMapSettings(g);
  if (g.campaignOver == 1) return;  // that was the last map
  SetUpMap(g);
  KeepCampaignPlace(g);
  ClearEffects(g);
  WaitForKey(g, kAnyKey);
  // The next map starts with the first cloud placed anew.
  g.cloud1X = static_cast<int16_t>(RandomBetween(g, 100, 110));
  g.cloud1Y = static_cast<int16_t>(RandomBetween(g, 60, 70));
}

void LoseMap(Game& g) {
  g.mapEnd = MapEnd::kLost;
  PlaySound(g, audio::Sound::kMapLost);
  RevealPicture(g, g.screenLost);
  if (g.playMode != kPlayCampaign) {
    g.mapLoopDone = 1;
    g.score = 0;
    g.mapStartScore = 0;
    return;
  }
  // Points won in the lost try are dropped: a map begun at 350 and lost at 420 starts again at
  // 350.
  g.score = g.mapStartScore;
  ClearStores(g);
  LoadMapSettings(g);
  SetUpMap(g);
  ClearEffects(g);
  WaitForKey(g, kAnyKey);
}

}  // namespace runeward
