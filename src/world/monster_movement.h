#pragma once
#include "flow/game.h"

namespace runeward {
// One turn of the monsters, animated together with the hero's walk.
void MoveMonsters(Game& g);
}  // namespace runeward
