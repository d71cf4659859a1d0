#pragma once
// Tiles and sprites drawn as character grids with a legend of palette colours.
//
//   colour o 14:1          the character o stands for ramp 14, shade 1 (0 = transparent)
//   tile 12 key            tile 12, named "key", followed by 8 rows of 8 characters
//   tile 44 mirror 38      tile 44 is tile 38 mirrored left to right
//   sprite burst 32 32     a sprite of 32 x 32 followed by its rows
//   sprite b mirror a      (also "flip", top to bottom, and "turn", a quarter turn clockwise)
//   include figures.txt    reads another art file here, sharing the legend

#include <filesystem>
#include <map>
#include <string>

#include "databuild/canvas.h"

namespace runeward::databuild {

struct ArtBook {
  std::map<int, Grid> tiles;
  std::map<std::string, Grid> sprites;  // named tiles are here too

  const Grid* Find(const std::string& name) const;
};

ArtBook ParseArt(const std::filesystem::path& path);

}  // namespace runeward::databuild
