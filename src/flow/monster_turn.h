#pragma once
#include "state/game.h"

namespace runeward {
// One turn of the monsters, animated together with the hero's walk; a monster that
// catches the hero loses the map, and the last monster of a "killer" map gone wins it.
void MoveMonsters(Game& g);
}  // namespace runeward
