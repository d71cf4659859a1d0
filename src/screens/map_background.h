#pragma once
#include <string>

#include "flow/game.h"

namespace runeward {
// Composes the background of the play screen, places the hero and the monsters, and
// saves it as "tempscrn.bsp".
void BuildMapBackground(Game& g);
// The banner text after "Objective: " for an objective word.
std::string ObjectiveBanner(const std::string& objective);
}  // namespace runeward
