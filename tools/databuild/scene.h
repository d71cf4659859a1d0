#pragma once
// Picture scripts: a full-screen picture composed from gradients, textures, frames, text
// in the game's font, and tiles and sprites of the art files. One command a line:
//
//   fill C                                  rect X1 Y1 X2 Y2 C
//   frame X1 Y1 X2 Y2 C                     bevel X1 Y1 X2 Y2 LIGHT DARK
//   line X1 Y1 X2 Y2 C                      disc CX CY R C      ring CX CY R C
//   vgrad X1 Y1 X2 Y2 RAMP S1 S2            hgrad X1 Y1 X2 Y2 RAMP S1 S2
//   rgrad X1 Y1 X2 Y2 CX CY R RAMP S1 S2    (shade S1 at the centre, S2 at radius R)
//   glow X1 Y1 X2 Y2 CX CY R RAMP AMOUNT    (pixels near the centre take the ramp and
//                                           up to AMOUNT more shades)
//   noise X1 Y1 X2 Y2 PERCENT SEED          (that share of pixels one shade up or down)
//   shade X1 Y1 X2 Y2 DELTA                 (every pixel moved DELTA shades in its ramp)
//   recolour X1 Y1 X2 Y2 FROM TO            (pixels of ramp FROM take ramp TO)
//   stars X1 Y1 X2 Y2 COUNT SEED
//   ridge X1 X2 YTOP YBOTTOM SEED C [EDGE]  (a hill line, filled down to YBOTTOM)
//   text X Y C SCALE "TEXT" [outline C] [shadow C]
//   gradtext X Y SCALE RAMP S1 S2 "TEXT" [outline C] [shadow C]
//   use ARTFILE                             sprite NAME X Y [SCALE] [mirror] [colour C]
//   tile N X Y [SCALE]                      tilefill N X1 Y1 X2 Y2
//   include SCRIPT
//
// Colours are "ramp:shade" or numbers; X of a text may be "c" (centred on the screen) or
// "cN" (centred on column N). Files are named relative to the script.

#include <filesystem>
#include <map>
#include <memory>

#include "databuild/art.h"
#include "databuild/canvas.h"
#include "databuild/font.h"
#include "databuild/palette.h"

namespace runeward::databuild {

class ArtCache {
 public:
  const ArtBook& Get(const std::filesystem::path& path);

 private:
  std::map<std::filesystem::path, std::unique_ptr<ArtBook>> books_;
};

struct SceneContext {
  const Font& font;
  ArtCache& art;
};

void RunScene(const std::filesystem::path& script, SceneContext& context, Canvas& canvas);

}  // namespace runeward::databuild
