#include "flow/run_game.h"

#include "flow/campaign_list.h"
#include "state/campaign_place.h"
#include "flow/campaign_script.h"
#include "flow/map_change.h"
#include "state/map_grid.h"
#include "flow/player.h"
#include "graphics/bmp.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "state/game_random.h"
#include "platform/text.h"
#include "graphics/font.h"
#include "screens/high_scores.h"
#include "screens/intro.h"
#include "screens/selector.h"
#include "flow/monster_turn.h"
#include "world/play_frame.h"

namespace runeward {

namespace {

std::string TrimmedCapitals(const std::string& tail) {
  const size_t first = tail.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return Upper(WithoutTrailingBlanks(tail.substr(first)));
}

void PlayCustomMap(Game& g) {
  g.campaignDir = "custom";
  g.screenWon = "winner1";
  g.screenLost = "loser1";
  SetUpMap(g);
  g.arrows = 0;
  g.magic = 0;
  g.keys = 0;
  g.mapStartScore = 0;
  g.score = 0;
  PlayLoop(g);
}

void PlayCampaign(Game& g) {
  g.mapNumber = 1;
  g.campaignOver = 0;
  LoadMapSettings(g);
  // A campaign continued with the selector's R starts at the map it was left on, with
  // the settings that the sections before it pass on (a tileset named once, say).
  while (g.campaignOver == 0 && g.mapNumber < g.continueMap) {
    ++g.mapNumber;
    LoadMapSettings(g);
  }
  g.continueMap = 0;
  // A script without a section for its first map has nothing to play: go straight to
  // the campaign's high-score table rather than replaying whatever map was loaded last.
  if (g.campaignOver == 0) {
    SetUpMap(g);
    KeepCampaignPlace(g);
    PlayLoop(g);
  }
  // Played to its end, the campaign has nothing left to continue; left, it keeps the
  // place of the map it was left on.
  if (g.campaignOver == 1) ForgetCampaignPlace(g);
  ShowHighScores(g);
}

}  // namespace

void PrepareGame(Game& g, const std::string& commandTail) {
  // The tables are members of the Game, made zero-filled with it.
  g.cloud1Shape = std::string(399, ' ');
  g.cloud2Shape = std::string(399, ' ');

  Randomize(g);
  BuildKeyboardRoutines(g);
  InstallKeyboardHook(g);
  BuildRowOffsets(g, 320);

  LoadPaletteFile(g, "grandpal.pal", g.palette);

  std::string mapName = TrimmedCapitals(commandTail);
  if (!mapName.empty()) g.mapFileName = mapName;

  g.night = 0;
  g.targetFrameRate = 36;
  g.turnDelayDivisor = 36;
  g.delayDivisor = 1;
  g.keys = 0;
  g.arrows = 0;
  g.magic = 0;
  g.mapNumber = 1;

  g.cloud1X = static_cast<int16_t>(RandomBetween(g, 100, 110));
  g.cloud1Y = static_cast<int16_t>(RandomBetween(g, 60, 70));
  g.cloud2X = static_cast<int16_t>(RandomBetween(g, 100, 110));
  g.cloud2Y = static_cast<int16_t>(RandomBetween(g, 60, 70));
  g.cloud1Shaped = 0;
  g.cloud2Shaped = 0;

  Randomize(g);
  g.host.SetGraphicsMode();
  LoadCampaignList(g);
  LoadFont(g, "font.fnt");
  ApplyPalette(g, g.palette);
}

void StartUp(Game& g, const std::string& commandTail) {
  PrepareGame(g, commandTail);
  ShowIntro(g);
  WaitForKeyRelease(g, kAnyKey);
}

void RunGame(Game& g, const std::string& commandTail) {
  StartUp(g, commandTail);
  for (;;) {
    WaitForKeyRelease(g, kAnyKey);
    RunSelector(g);
    if (g.playMode == kPlayNothing) continue;
    if (g.playMode == kPlayCustomMap) {
      PlayCustomMap(g);
    } else {
      PlayCampaign(g);
    }
  }
}

MapEnd PlayLoop(Game& g) {
  do {
    g.mapLoopDone = 0;
    const int64_t mapsBefore = g.mapsSetUp;
    PlayerStep(g);
    // The hero's first turn on a map takes its hint away, unless that turn set up the
    // next map.
    if (g.turnTaken == 1 && g.mapsSetUp == mapsBefore) g.hintOnScreen = 0;
    DrawPlayFrame(g);
    if (g.turnTaken == 1) {
      MoveMonsters(g);
      g.turnTaken = 0;
    }
  } while (g.mapLoopDone != 1);
  return g.mapEnd;
}

}  // namespace runeward
