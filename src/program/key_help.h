#pragma once
// The lines of the keys screen (F1 in play): every action of play with the keys it is
// bound to, the controller's buttons when one is plugged in, and the window's own keys.
// Every line is written in the glyphs of the game's font.

#include <string>
#include <vector>

#include "program/key_bindings.h"

namespace runeward {

struct KeyHelpSources {
  KeyBindings keys;         // the player's keys of play
  bool controller = false;  // a game controller is plugged in
  bool window = false;      // the window's own keys (F9, F11, F12) work
};

std::vector<std::string> KeyHelpLines(const KeyHelpSources& sources);

}  // namespace runeward
