#pragma once
#include <string>

#include "flow/game.h"

namespace runeward {
void RevealPicture(Game& g, const std::string& name);
void WinMap(Game& g);
void LoseMap(Game& g);
}  // namespace runeward
