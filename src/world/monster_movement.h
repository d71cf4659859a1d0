#pragma once
#include "state/game.h"

namespace runeward {
// How a turn of the monsters leaves the map: played on, the hero caught, or the last
// monster of a "killer" map gone.
enum class TurnEnd { kPlayOn, kHeroCaught, kAllKilled };
// One turn of the monsters, animated together with the hero's walk. Ending the map is
// the caller's part (MoveMonsters).
TurnEnd MonstersTakeTurn(Game& g);
}  // namespace runeward
