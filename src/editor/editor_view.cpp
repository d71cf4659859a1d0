/*
 * Draws the editor's screen into the game's screen buffer and turns pointer pixels back into cells
 * and palette entries. DrawEditor paints in layers: the background, the figures, the editor's own
 * marks, the side panels and banner, and last the open panel over the map. The map is first put
 * into the game's state, so that the game's own routines can draw it, with no more monsters than
 * its table holds. The finished background is kept in the session and composed again only when
 * something in its key changes. The pointer functions use the same constants as the drawing, so
 * the two must change together.
 */
#include "editor/editor_view.h"

#include <algorithm>

#include "editor/campaign_view.h"
#include "editor/map_codes.h"
#include "editor/settings_panel.h"
#include "state/map_grid.h"
#include "flow/tileset.h"
#include "graphics/blitters.h"
#include "graphics/draw_block_args.h"
#include "graphics/image.h"
#include "graphics/font.h"
#include "screens/map_background.h"
#include "world/play_frame.h"

namespace runeward::editor {

namespace {

constexpr int kTextColour = 14;
constexpr int kCursorColour = 15;
constexpr int kCursorEdgeColour = 0;  // round the cursor's white, so that it reads on snow
constexpr int kRefusedColour = 40;
constexpr int kGridColour = 8;
// From x 8, where DrawBanner starts its lines, 38 glyphs of 8 pixels end at x 312.
constexpr size_t kBannerGlyphs = 38;
constexpr int kMarkColour = 54;
constexpr int kHighlightColour = 54;
constexpr int kPanelColour = 0;
constexpr int kBannerTop = 161;  // the frame's banner box, drawn afresh from gui.bsp
constexpr int kBannerLine1 = 172, kBannerLine2 = 181;
constexpr int kGlyph = 8;

// The palette's box over the map.
constexpr int kPaletteLeft = kMapLeft, kPaletteTop = kMapTop + 16;
// Entries lie 24 pixels apart across and twice that down, which leaves room for the code's letter
// under its 16-pixel tile.
constexpr int kPaletteStep = 24;

// The lists of the settings and the findings: nine lines at most, room for two more.
constexpr int kListTop = kMapTop + 16, kLineStep = 9, kListLines = 9;
// The findings: fewer lines, and below them the chosen one whole.
constexpr int kFindingLines = 7, kDetailLines = 4;
constexpr int kLineGlyphs = 29;
constexpr int kHelpLines = 11;

std::string CampaignTitle(const Session& s) {
  if (!s.campaign) return "";
  const std::string title = WithoutTrailingBlanks(s.campaign->title);
  return (title.empty() ? s.campaign->directory : title) + ", its maps";
}

// The text in lines of at most width characters, broken between words where it can,
// and no more than `most` lines.
std::vector<std::string> Wrapped(const std::string& text, size_t width, size_t most) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size() && lines.size() < most) {
    size_t end = std::min(text.size(), at + width);
    if (end < text.size()) {
      // Searching from `end` itself lets a word that exactly fills the width stay whole: "a wall
      // here" at width 6 finds the blank at 6 and gives "a wall", then "here". A word longer than
      // the width has no blank after `at` and is cut at the width.
      const size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > at) end = blank;
    }
    lines.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return lines;
}

void Text(Game& g, const std::string& text, int x, int y, int colour = kTextColour) {
  DrawText(g, 1, text, x, y, colour);
}

// Right-aligned so that its last glyph ends at x.
void TextEndingAt(Game& g, const std::string& text, int x, int y) {
  // The glyph cells stop just before x: "12" at x 30 starts at 14 and covers pixels 14 to 29.
  Text(g, text, x - kGlyph * static_cast<int>(text.size()), y);
}

void Pixel(Game& g, int x, int y, int colour) { PutPixel(g, 1, g.screenBuffer, x, y, colour); }

void Box(Game& g, int left, int top, int right, int bottom, int colour) {
  for (int x = left; x <= right; ++x) {
    Pixel(g, x, top, colour);
    Pixel(g, x, bottom, colour);
  }
  for (int y = top; y <= bottom; ++y) {
    Pixel(g, left, y, colour);
    Pixel(g, right, y, colour);
  }
}

// Both corners are included, so callers pass the last pixel to fill, hence the "- 1" in the sizes
// of the map area.
void FillBox(Game& g, int left, int top, int right, int bottom, int colour) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Pixel(g, x, y, colour);
  }
}

void Tile(Game& g, int tile, int x, int y, int size = kCellPixels) {
  DrawBlock(g, kToBuffer, g.screenBuffer, g.tileSheet, kTileWords * tile, x, y, kZeroTransparent, kNoFlags,
            size, size, kNoShift);
}

// The tile of a code, with floor under the figures and pick-ups as the map shows them.
void CodeTile(Game& g, char code, int x, int y, int size) {
  // A code the table does not know is shown as tile 0, the floor. For other tiles the floor goes
  // down first, because their zero pixels are transparent and would let the old picture through.
  const auto entry = FindCode(code);
  const int tile = entry ? entry->tile : 0;
  if (tile != 0) Tile(g, 0, x, y, size);
  Tile(g, tile, x, y, size);
  if (code == '/') {
    // Invisible in play; a dotted cross tells the editor's user it is there.
    for (int i = 0; i < size; i += 2) {
      Pixel(g, x + i, y + i, kCursorColour);
      Pixel(g, x + size - 1 - i, y + i, kCursorColour);
    }
  }
}

void ComposeBackground(Game& g, Session& s) {
  std::string key;
  // The key joins the map's codes and the settings the picture is made from. A further setting
  // that changes the picture must be added here, or the old background would go on being shown.
  for (const std::string& row : s.map.grid()) key += row;
  key += g.tilesetName + "|" + g.campaignDir + "|" + g.mapPicture + "|" + std::to_string(g.night) +
         "|" + g.objective;
  // On a match the buffer is restored whole, which also wipes the cursor and panels of the last
  // drawing. The game's cells are not written again.
  if (key == s.composedFrom) {
    g.screenBuffer = s.background;
    return;
  }
  // The map must be in the game's state before the background is composed, since that routine is
  // given only the game. The copy is taken before figures, cursor or text are drawn, so none of
  // them is baked into it.
  PutMapIntoGame(g, WithinMonsterTable(s.map.grid()));
  ComposeMapBackground(g);
  s.background = g.screenBuffer;
  s.composedFrom = key;
}

// The monsters the game's table has no room for, drawn as the others stand.
void DrawExtraMonsters(Game& g, const Grid& grid) {
  const Grid shown = WithinMonsterTable(grid);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      // WithinMonsterTable changes only the monsters beyond the limit, so a cell that differs is
      // exactly one of those.
      if (shown[y][x] == grid[y][x]) continue;
      const auto entry = FindCode(grid[y][x]);
      Tile(g, entry ? entry->tile : 0, CellLeft(x), CellTop(y));
      // Crossed: the game would not take it.
      for (int i = 0; i < kCellPixels; ++i) Pixel(g, CellLeft(x) + i, CellTop(y) + i, kRefusedColour);
    }
  }
}

void DrawGrid(Game& g) {
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      // Every second pixel along the top and left edge of each cell gives dotted lines, with
      // neighbours supplying the other two edges.
      for (int i = 0; i < kCellPixels; i += 2) {
        Pixel(g, CellLeft(x) + i, CellTop(y), kGridColour);
        Pixel(g, CellLeft(x), CellTop(y) + i, kGridColour);
      }
    }
  }
}

void DrawInvisibleWalls(Game& g, const Grid& grid) {
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      if (grid[y][x] != '/') continue;
      for (int i = 1; i < kCellPixels; i += 3) {
        Pixel(g, CellLeft(x) + i, CellTop(y) + i, kCursorColour);
        Pixel(g, CellLeft(x) + kCellPixels - 1 - i, CellTop(y) + i, kCursorColour);
      }
    }
  }
}

void DrawCursorAndMark(Game& g, const Session& s) {
  if (auto area = s.Marked()) {
    Box(g, CellLeft(area->Left()) - 1, CellTop(area->Top()) - 1, CellLeft(area->Right() + 1),
        CellTop(area->Bottom() + 1), kMarkColour);
  }
  // The box lies one pixel outside the cell, so the tile under the cursor stays visible up to its
  // edge; the dark boxes on either side of it take one pixel more each way.
  const int left = CellLeft(s.cursor.x) - 1, top = CellTop(s.cursor.y) - 1;
  const int right = CellLeft(s.cursor.x + 1), bottom = CellTop(s.cursor.y + 1);
  // The placement the editor would refuse there is shown before it is made.
  EditorMap trial = s.map;
  // Place runs on the copy, so the session's map and history stay untouched while Commit's rules
  // give the answer. Floor in column 0 is changed to wall rather than refused, so the cursor keeps
  // its usual colour there.
  const bool refused = trial.Place(s.cursor, s.code).refused;
  Box(g, left - 1, top - 1, right + 1, bottom + 1, kCursorEdgeColour);
  Box(g, left, top, right, bottom, refused ? kRefusedColour : kCursorColour);
  Box(g, left + 1, top + 1, right - 1, bottom - 1, kCursorEdgeColour);
  if (refused) {
    for (int i = 2; i < kCellPixels - 1; ++i) {
      Pixel(g, left + i, top + i, kRefusedColour);
      Pixel(g, right - i, top + i, kRefusedColour);
    }
  }
}

// The left panel as play fills it, with what the map holds: arrows, magic charges,
// treasure and keys to pick up.
void DrawStores(Game& g, const Grid& grid) {
  const int arrows = 3 * CountCode(grid, 'a');
  const int magic = 2 * CountCode(grid, 'm');
  // Four '$' and three 'j' make 40 + 60 = 100.
  const int treasure = 10 * CountCode(grid, '$') + 20 * CountCode(grid, 'j');
  TextEndingAt(g, std::to_string(arrows), 30, 40);
  TextEndingAt(g, std::to_string(magic), 30, 73);
  // The padding makes the last three characters exist for small sums: 45 is shown as " 45". A sum
  // of 1250 shows "250" here and its thousands, 1, on the line below.
  const std::string padded = "   " + std::to_string(treasure);
  Text(g, padded.substr(padded.size() - 3), 5, 106);
  Text(g, std::to_string(treasure / 1000), 22, 115);
  TextEndingAt(g, std::to_string(CountCode(grid, 'k')), 30, 139);
}

// The right panel: the starts and the doors, each behind its tile.
void DrawCounts(Game& g, const Grid& grid) {
  FillBox(g, 287, 44, 312, 132, kPanelColour);
  const struct {
    int tile;
    char code;
  } rows[] = {{48, 'p'}, {60, 'c'}, {36, '*'}, {6, 'd'}, {8, 'y'}, {22, 'i'}, {23, 'f'}};
  // Seven rows 12 pixels apart run from y 47 to 119, inside the box cleared above. The numbers end
  // at x 313, so their last pixel column is the box's edge, 312.
  int y = 47;
  for (const auto& row : rows) {
    Tile(g, row.tile, 288, y);
    TextEndingAt(g, std::to_string(CountCode(grid, row.code)), 313, y);
    y += 12;
  }
}

// The status lines: the cell under the cursor and what it holds, then the code being
// placed and the count of the checker's findings.
std::string StatusLine(const Session& s) {
  // At does not check its indices, so the cursor must lie on the map.
  std::string line = "At " + std::to_string(s.cursor.x) + "," + std::to_string(s.cursor.y) + ": " +
                     CodeName(s.map.At(s.cursor.x, s.cursor.y));
  if (s.dirty()) line += ", unsaved";
  return line;
}

std::string SecondStatusLine(const Session& s) {
  return "Placing " + CodeName(s.code) + ", " + std::to_string(s.findingCount) +
         (s.findingCount == 1 ? " finding" : " findings");
}

void DrawBanner(Game& g, const Session& s) {
  // The frame's own pixels are put back first, or the new text would be drawn over the last.
  for (int y = kBannerTop; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      Pixel(g, x, y, GetPixel(g, 1, s.frame, x, y));
    }
  }
  const std::vector<std::string> lines = BannerLines(g, s);
  Text(g, lines[0], 4 + kGlyph / 2, kBannerLine1);
  if (lines.size() > 1) Text(g, lines[1], 4 + kGlyph / 2, kBannerLine2);
}

void DrawCodeBox(Game& g, const Session& s) {
  CodeTile(g, s.code, kCodeBoxLeft + 4, kCodeBoxTop + 4, kCellPixels);
}

void DrawPalette(Game& g, const Session& s) {
  FillBox(g, kMapLeft, kMapTop, kMapLeft + kCellPixels * kMapWidth - 1,
          kMapTop + kCellPixels * kMapHeight - 1, kPanelColour);
  Text(g, "Palette: pick a code", kMapLeft + 4, kMapTop + 4);
  for (size_t i = 0; i < kMapCodes.size(); ++i) {
    const int column = static_cast<int>(i) % kPaletteColumns;
    const int row = static_cast<int>(i) / kPaletteColumns;
    const int x = kPaletteLeft + 4 + kPaletteStep * column;
    const int y = kPaletteTop + 4 + 2 * kPaletteStep * row;
    CodeTile(g, kMapCodes[i].code, x, y, 16);
    const char code = kMapCodes[i].code;
    // The font has no glyph for a blank or a star: those two are named by their tiles.
    if (code != ' ' && code != '*') Text(g, std::string(1, code), x + 4, y + 19);
    // This outline has the same bounds as the area PaletteEntryAtPixel accepts.
    if (static_cast<int>(i) == s.panelRow) Box(g, x - 2, y - 2, x + 17, y + 28, kHighlightColour);
  }
  // The clamp keeps the index within the table, so a row past its end shows the last entry's name.
  const MapCode& chosen = kMapCodes[std::clamp<size_t>(s.panelRow, 0, kMapCodes.size() - 1)];
  Text(g, std::string(chosen.name), kMapLeft + 4, kMapTop + kCellPixels * kMapHeight - 12);
}

void DrawList(Game& g, const std::string& title, const std::vector<std::string>& lines, int chosen,
              int shown = kListLines) {
  FillBox(g, kMapLeft, kMapTop, kMapLeft + kCellPixels * kMapWidth - 1,
          kMapTop + kCellPixels * kMapHeight - 1, kPanelColour);
  Text(g, title, kMapLeft + 4, kMapTop + 4);
  const int first = std::max(0, chosen - shown + 1);
  for (int i = first; i < static_cast<int>(lines.size()) && i < first + shown; ++i) {
    const int y = kListTop + kLineStep * (i - first);
    Text(g, lines[i].substr(0, kLineGlyphs), kMapLeft + 4, y, i == chosen ? kHighlightColour : kTextColour);
  }
}

void DrawFindings(Game& g, const Session& s) {
  std::vector<std::string> lines;
  for (const MapFinding& f : s.findings) {
    std::string line = f.cell ? std::to_string(f.cell->x) + "," + std::to_string(f.cell->y) + " "
                              : std::string();
    lines.push_back(line + f.message);
  }
  // This line stands only in the local list, not in s.findings, which is why the detail below
  // tests the size of s.findings before it reads a message.
  if (lines.empty()) lines.push_back("The checker finds nothing");
  DrawList(g, "Findings: Enter goes there", lines, s.panelRow, kFindingLines);
  // The whole message of the chosen finding, which the list cuts.
  if (s.panelRow < static_cast<int>(s.findings.size())) {
    int y = kListTop + kLineStep * kFindingLines + 4;
    for (const std::string& line : Wrapped(s.findings[s.panelRow].message, kLineGlyphs, kDetailLines)) {
      Text(g, line, kMapLeft + 4, y);
      y += kLineStep;
    }
  }
}

}  // namespace

// The first that applies wins: text being typed, a message, the campaign view, then the status.
// Each case yields two lines, and DrawBanner relies on there being at least one.
std::vector<std::string> BannerLines(const Game& g, const Session& s) {
  std::vector<std::string> lines;
  if (s.entry.purpose != Entry::kNone) {
    // While text is typed, a message takes the place of the prompt so that the typed line stays in
    // view; the underscore marks where typing goes on.
    lines = {s.message.empty() ? s.entry.prompt : s.message, s.entry.text + "_"};
  } else if (!s.message.empty()) {
    // A message wraps onto the second line rather than being cut.
    lines = Wrapped(s.message, kBannerGlyphs, 2);
    if (lines.size() < 2) lines.push_back("Objective: " + ObjectiveBanner(g.objective));
  } else if (s.panel == Panel::kCampaign) {
    lines = {"Enter paints a map, F1 the keys", s.campaign && !(*s.campaign == s.savedCampaign)
                                                   ? "The campaign is unsaved: Ctrl S"
                                                   : "Esc leaves the editor"};
  } else {
    lines = {StatusLine(s), SecondStatusLine(s)};
  }
  for (std::string& line : lines) line = line.substr(0, kBannerGlyphs);
  return lines;
}

std::optional<Cell> CellAtPixel(int x, int y) {
  // This test has to come before the division, which rounds towards zero and would turn a pixel
  // just left of the map into column 0.
  if (x < kMapLeft || y < kMapTop) return std::nullopt;
  const Cell c{(x - kMapLeft) / kCellPixels, (y - kMapTop) / kCellPixels};
  if (c.x >= kMapWidth || c.y >= kMapHeight) return std::nullopt;
  return c;
}

// Unlike CellAtPixel this gives a cell for any pixel: one outside the map goes to the nearest
// column and row at its edge.
Cell ClampedCellAtPixel(int x, int y) {
  const auto clamp = [](int v, int low, int cells) {
    return std::clamp((v - low) / kCellPixels - (v < low ? 1 : 0), 0, cells - 1);
  };
  return {clamp(x, kMapLeft, kMapWidth), clamp(y, kMapTop, kMapHeight)};
}

Grid WithinMonsterTable(const Grid& grid) {
  Grid shown = grid;
  int monsters = 0;
  // Counted column by column, as the game places them.
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      if (!IsMonster(grid[y][x])) continue;
      // The count rises before the test, so the twentieth monster stays and the twenty-first
      // becomes floor. With one too many, the one lost is the lowest in the rightmost column that
      // holds monsters.
      if (++monsters > kMaxMonsters) shown[y][x] = kFloorCode;
    }
  }
  return shown;
}

std::optional<int> PaletteEntryAtPixel(int x, int y) {
  for (size_t i = 0; i < kMapCodes.size(); ++i) {
    const int left = kPaletteLeft + 4 + kPaletteStep * (static_cast<int>(i) % kPaletteColumns);
    const int top = kPaletteTop + 4 + 2 * kPaletteStep * (static_cast<int>(i) / kPaletteColumns);
    // Each entry takes 20 pixels of its 24 across and 31 of its 48 down; a pixel in the gaps
    // between belongs to no entry.
    if (x >= left - 2 && x <= left + 17 && y >= top - 2 && y <= top + 28) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

void PutMapIntoGame(Game& g, const Grid& grid) {
  for (int y = kGridMinY; y <= kGridMaxY; ++y) {
    for (int x = kGridMinX; x <= kGridMaxX; ++x) {
      // The game's grid is walked over its own bounds, and cells beyond the map are cleared, so
      // nothing from an earlier map remains round it.
      const bool inside = x >= 0 && x < kMapWidth && y >= 0 && y < kMapHeight;
      SetCell(g, x, y, inside ? grid[y][x] : '\0');
    }
  }
  // Monsters and the hero's turn and step left from earlier play are reset too, so that the
  // figures are drawn from the cells just set.
  for (Monster& m : g.monsterTable) m = Monster{};
  g.heroFacing = 0;
  g.heroOffsetX = g.heroOffsetY = 0;
  g.heroWalking = 0;
}

void DrawEditor(Game& g, Session& s) {
  // This has to come first: it replaces the whole buffer, and when the map has changed it also
  // puts the new one into the game for DrawMapFigures.
  ComposeBackground(g, s);
  DrawMapFigures(g);
  DrawExtraMonsters(g, s.map.grid());
  DrawInvisibleWalls(g, s.map.grid());
  if (s.grid) DrawGrid(g);
  DrawCursorAndMark(g, s);
  DrawStores(g, s.map.grid());
  DrawCounts(g, s.map.grid());
  DrawCodeBox(g, s);
  DrawBanner(g, s);
  // The open panel comes last because it covers the map area and everything drawn there.
  switch (s.panel) {
    case Panel::kNone:
      break;
    case Panel::kPalette:
      DrawPalette(g, s);
      break;
    case Panel::kSettings:
      DrawList(g, s.custom() ? "For test plays: Left, Right" : "Section: Left, Right change",
               SettingsLines(g, s), s.panelRow);
      break;
    case Panel::kHelp: {
      const std::vector<std::string> help = HelpText(s);
      // For the help panelRow is the first line shown, not a chosen one, so the list starts from
      // it and highlights nothing. The limit keeps the iterator within the text; a row past the
      // end gives an empty list.
      const auto from = help.begin() + std::min<long>(s.panelRow, static_cast<long>(help.size()));
      DrawList(g, "Keys: Up, Down, F1 back", std::vector<std::string>(from, help.end()), -1, HelpLinesShown());
      break;
    }
    case Panel::kCampaign:
      // The campaign view keeps its choice in campaignRow, apart from the panelRow the other lists
      // use, and shows eleven lines instead of nine.
      DrawList(g, CampaignTitle(s), CampaignLines(s), s.campaignRow, kHelpLines);
      break;
    case Panel::kFindings:
      DrawFindings(g, s);
      break;
    case Panel::kAskToLeave:
      DrawList(g, "Leave with unsaved changes?",
               {"S or Enter: save and leave", "D: discard and leave", "Esc: stay"}, -1);
      break;
  }
}

}  // namespace runeward::editor
