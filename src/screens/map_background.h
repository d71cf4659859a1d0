#pragma once
#include <string>

#include "state/game.h"
#include "state/map_grid.h"

namespace runeward {
// Composes the background of the play screen, places the hero and the monsters, and
// saves it as "tempscrn.bsp".
void BuildMapBackground(Game& g);
// The same in the screen buffer only, without saving it.
void ComposeMapBackground(Game& g);
// The banner text after "Objective: " for an objective word.
std::string ObjectiveBanner(const std::string& objective);
// The file of a map picture, a BMP file: a name given without an extension gets ".bmp",
// as every base name of the game's data gets its extension from the code.
std::string MapPictureFile(const std::string& picture);
}  // namespace runeward
