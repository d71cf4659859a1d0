#pragma once
// F1 in play: the keys of play as the player has bound them, over the play screen, until
// a key is pressed. It takes no turn and changes nothing of the game.

#include "state/game.h"

namespace runeward {

inline constexpr int kKeysScreenKey = 59;  // F1

void ShowKeysScreen(Game& g);

}  // namespace runeward
