/*
 * Checks that a map can be played, then lends the game to the play loop. A snapshot taken before
 * the first change is restored after the loop, so the steps between may overwrite the game's
 * state. The result comes back in the session's message.
 */
#include "editor/test_play.h"

#include "editor/editor_view.h"
#include "editor/play_snapshot.h"
#include "state/map_grid.h"
#include "flow/run_game.h"
#include "flow/tileset.h"
#include "graphics/keyboard.h"
#include "screens/map_background.h"
#include "world/sparks.h"

namespace runeward::editor {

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
  // WinMap and LoseMap load these by name in the middle of play, so both must exist beforehand,
  // though at most one gets shown.
  for (const std::string& picture : {g.screenWon, g.screenLost}) {
    if (g.files.FileExists(CampaignPath(g, picture, ".bsp")) == 0) {
      s.message = "No picture '" + picture + "' for the map's end";
      return;
    }
  }

  const PlaySnapshot saved(g);
  WaitForKeyRelease(g, kAnyKey);
  PutMapIntoGame(g, grid);
  g.playMode = kPlayCustomMap;  // a map of its own: won or lost ends the play loop
  g.keys = g.arrows = g.magic = 0;
  g.score = g.mapStartScore = 0;
  g.turnTaken = 0;
  g.burstOn = 0;
  g.arrowFlying = 0;
  g.fastMode = 0;
  ClearEffects(g);
  BuildMapBackground(g);
  g.host.editorInput = false;  // the play keys as the player bound them
  const MapEnd end = PlayLoop(g);
  g.host.editorInput = true;

  WaitForKeyRelease(g, kAnyKey);
  saved.Restore(g);
  s.composedFrom.clear();
  s.message = end == MapEnd::kLost   ? "Test play over: lost"
              : end == MapEnd::kLeft ? "Test play left"
                                     : "Test play over: won";
}

}  // namespace runeward::editor
