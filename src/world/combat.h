/*
 * Hero's actions against a target cell; a failed spell takes no turn.
 */
#pragma once
#include "state/game.h"

namespace runeward {
void Strike(Game& g, int tx, int ty);
void ShootArrow(Game& g, int tx, int ty);
void CastMagic(Game& g, int tx, int ty);
}  // namespace runeward
