#pragma once
// How the editor looks: the map as play shows it, composed by the game's own background
// code and figure drawing, with the cursor, the marked area, the counts in the frame's
// panels, the banner's two lines and the open panel over the map.

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_session.h"

namespace runeward::editor {

// The palette: its entries in kMapCodes order, kPaletteColumns to a row.
inline constexpr int kPaletteColumns = 10;
// The box in the frame that shows the code being placed; a click on it opens the palette.
inline constexpr int kCodeBoxLeft = 279, kCodeBoxTop = 140, kCodeBoxSize = 16;

// The map cell under a pixel of the picture.
std::optional<Cell> CellAtPixel(int x, int y);
// The map cell nearest a pixel, on the map or off it.
Cell ClampedCellAtPixel(int x, int y);
// The map with the monsters after the game's 20 (column by column) made floor.
Grid WithinMonsterTable(const Grid& grid);
// The palette entry under a pixel, while the palette is open.
std::optional<int> PaletteEntryAtPixel(int x, int y);

// The map's cells, start letters and looks put into the game, so that the game's own
// code can draw them (and play them).
void PutMapIntoGame(Game& g, const Grid& grid);

// The banner's two lines, each of at most 38 characters: the line being typed, or the
// message (wrapped onto the second line when it is long), or the status.
std::vector<std::string> BannerLines(const Game& g, const Session& s);

// Composes the whole picture in the screen buffer; shows nothing.
void DrawEditor(Game& g, Session& s);

}  // namespace runeward::editor
