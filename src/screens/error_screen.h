#pragma once
// The fatal error screen and the text-screen utilities.

#include <string>

#include "state/game.h"
#include "screens/text_utils.h"

namespace runeward {

// Leaves graphics for the text screen and writes the three red lines of a fatal error
// naming the message; the message is also kept in g.errorMessage and written to the
// standard error stream.
void ShowErrorScreen(Game& g, const std::string& message);

}  // namespace runeward
