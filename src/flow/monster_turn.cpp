/*
 * Runs the monsters' turn and turns its outcome into a lost map, a won map or neither; the delay
 * divisor then goes to 1.
 */
#include "flow/monster_turn.h"

#include "flow/map_change.h"
#include "state/game_sounds.h"
#include "world/monster_movement.h"

namespace runeward {

void MoveMonsters(Game& g) {
  switch (MonstersTakeTurn(g)) {
    case TurnEnd::kHeroCaught:
      PlaySound(g, audio::Sound::kCaught);
      LoseMap(g);
      break;
    case TurnEnd::kAllKilled:
      WinMap(g);
      break;
    case TurnEnd::kPlayOn:
      break;
  }
  g.delayDivisor = 1;
}

}  // namespace runeward
