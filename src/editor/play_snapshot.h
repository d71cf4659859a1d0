#pragma once
// The play state that the editor's runs of the game change, kept to be put back: the
// test play (F5) plays the edited map in the game's own state, and the editor opened from
// the selector or the custom-map setup loads its map and tileset there too.

#include "state/game.h"

namespace runeward::editor {

struct PlaySnapshot {
  explicit PlaySnapshot(const Game& g);
  // Puts the game's state back as it was when the snapshot was taken.
  void Restore(Game& g) const;

  GameState state;
  MapGrid grid;
  MonsterTable monsters;
  EffectList effects;
  decltype(Game::tileSheet) tiles;
  decltype(Game::burstImage) burst;
  decltype(Game::fastModeImage) fastMode;
};

}  // namespace runeward::editor
