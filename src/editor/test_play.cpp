#include "editor/test_play.h"

#include "editor/editor_view.h"
#include "state/map_grid.h"
#include "flow/run_game.h"
#include "flow/tileset.h"
#include "graphics/keyboard.h"
#include "screens/map_background.h"
#include "world/sparks.h"

namespace runeward::editor {

namespace {

constexpr int16_t kCustomMap = 1;  // a map of its own: won or lost ends the play loop
constexpr int kEscapeKey = 1;

// What the test play changes of the game, put back afterwards.
struct SavedGame {
  explicit SavedGame(const Game& g)
      : state(g), grid(g.mapGrid), monsters(g.monsterTable), effects(g.effectList) {}
  void Restore(Game& g) const {
    static_cast<GameState&>(g) = state;
    g.mapGrid = grid;
    g.monsterTable = monsters;
    g.effectList = effects;
  }
  GameState state;
  MapGrid grid;
  MonsterTable monsters;
  EffectList effects;
};

// A lost custom map sets the score it started with to 0; nothing else of play does.
constexpr int16_t kNotLost = -1;

}  // namespace

void TestPlay(Game& g, Session& s) {
  const Grid& grid = s.map.grid();
  if (CountCode(grid, '*') != 1) {
    s.message = "A map needs one start to be played";
    return;
  }
  if (CountMonsters(grid) > kMaxMonsters) {
    s.message = "More than 20 monsters cannot be played";
    return;
  }
  for (const std::string& picture : {g.screenWon, g.screenLost}) {
    if (g.files.FileExists(CampaignPath(g, picture, ".bsp")) == 0) {
      s.message = "No picture '" + picture + "' for the map's end";
      return;
    }
  }

  const SavedGame saved(g);
  WaitForKeyRelease(g, kAnyKey);
  PutMapIntoGame(g, grid);
  g.playMode = kCustomMap;
  g.keys = g.arrows = g.magic = 0;
  g.score = g.mapStartScore = 0;
  g.turnTaken = 0;
  g.burstOn = 0;
  g.arrowFlying = 0;
  g.fastMode = 0;
  ClearEffects(g);
  BuildMapBackground(g);
  g.mapStartScore = kNotLost;
  const uint32_t escapes = s.presses[kEscapeKey];
  g.host.editorInput = false;  // the play keys as the player bound them
  PlayLoop(g);
  g.host.editorInput = true;

  // The map was lost, left with Escape (the only other way out of the play loop) or won.
  const bool lost = g.mapStartScore != kNotLost;
  const bool left = !lost && s.presses[kEscapeKey] != escapes;
  WaitForKeyRelease(g, kAnyKey);
  saved.Restore(g);
  s.composedFrom.clear();
  s.message = lost ? "Test play over: lost" : left ? "Test play left" : "Test play over: won";
}

}  // namespace runeward::editor
