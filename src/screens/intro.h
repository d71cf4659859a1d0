#pragma once
#include "state/game.h"

namespace runeward {
// The first picture, then a random logo revealed block by block.
void ShowIntro(Game& g);
}  // namespace runeward
