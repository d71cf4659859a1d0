#pragma once
// F5: the map played as it stands, from its start, with its objective and looks, by the
// game's own play loop; afterwards the game is as it was before.

#include "editor/editor_session.h"

namespace runeward::editor {

// Plays the map until it is won, lost or left (Escape); the banner then says which.
// Refuses (in the banner) a map the game could not set up.
void TestPlay(Game& g, Session& s);

}  // namespace runeward::editor
