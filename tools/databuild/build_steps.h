#pragma once
// The build of the data directory from the steps listed in the source's build.txt:
//
//   palette SOURCE OUT                 the palette file from its ramps
//   font SOURCE OUT                    the font file from its glyph grids
//   picture SCRIPT OUT...              a full-screen picture from a picture script
//   tileset ARTFILE OUT...             a tileset picture from its art file
//   block ARTFILE SPRITE OUT...        one sprite as a single-block image file
//   bmp SCRIPT X Y W H OUT...          the part (X, Y) W x H of a picture, as an 8-bit BMP
//   texts SOURCEDIR OUTDIR             every file below SOURCEDIR as a text file with CR LF
//                                      line ends; a "high.txt" only where none exists yet,
//                                      so that a rebuild keeps the players' scores
//   sounds SOURCEDIR OUTDIR            every effect NAME.txt rendered into NAME.wav
//   tunes SOURCEDIR OUTDIR             every tune NAME.txt checked and kept as text
//                                      (see databuild/sound_steps.h)
//
// The palette and the font are made first, whatever their place in the list.

#include <filesystem>
#include <string>
#include <vector>

#include "databuild/canvas.h"
#include "databuild/palette.h"

namespace runeward::databuild {

struct BuildOptions {
  std::filesystem::path source;   // the data sources, holding build.txt
  std::filesystem::path output;   // the data directory to fill
  std::filesystem::path preview;  // when not empty: PNG pictures of everything made
  int previewScale = 3;
};

// Builds everything; returns the number of files written. Throws SourceError on a fault
// in the sources.
int BuildData(const BuildOptions& options);

// The text with every line ended by CR LF (also the last one).
std::string WithCrLf(const std::string& text);

// The 80 tiles laid out on their 9-pixel pitch and the burst image at (0, 27).
Canvas TilesetPicture(const struct ArtBook& art);

}  // namespace runeward::databuild
