/*
 * Copies the game's state, tables and images when built; Restore assigns them back and can be
 * called repeatedly.
 */
#include "editor/play_snapshot.h"

namespace runeward::editor {

PlaySnapshot::PlaySnapshot(const Game& g)
    : state(g),
      grid(g.mapGrid),
      monsters(g.monsterTable),
      effects(g.effectList),
      tiles(g.tileSheet),
      burst(g.burstImage),
      fastMode(g.fastModeImage) {}

void PlaySnapshot::Restore(Game& g) const {
  // Assigns only the GameState part of Game, so its other members stay untouched.
  static_cast<GameState&>(g) = state;
  g.mapGrid = grid;
  g.monsterTable = monsters;
  g.effectList = effects;
  g.tileSheet = tiles;
  g.burstImage = burst;
  g.fastModeImage = fastMode;
}

}  // namespace runeward::editor
