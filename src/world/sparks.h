#pragma once
// Sparks: one-pixel particles that fly, fall and fade; score sparks fly to the score.

#include "state/effect_list.h"

namespace runeward {

struct Game;
void EmitEffect(Game& g, int px, int py, int colour);
void AdvanceEffects(Game& g);
void ClearEffects(Game& g);
int LiveEffects(const Game& g);

}  // namespace runeward
