/*
 * Renders the built data files back into PNG pictures. PreviewMaps loads the palette and font,
 * draws the menus, then walks the campaign scripts and the custom list, giving each map to a
 * lambda that parses, composes and writes it. Compose paints in layers on a canvas of palette
 * indices, and its later layers depend on the grid as the first pass has rewritten it. Blending
 * keeps one pixel's ramp and mixes the shades, so no RGB values are needed until a PNG is written.
 */
#include "databuild/map_preview.h"

#include <algorithm>
#include <iostream>
#include <random>
#include <set>

#include "campaign/campaign_files.h"
#include "databuild/canvas.h"
#include "databuild/font.h"
#include "databuild/image_files.h"
#include "databuild/palette.h"
#include "databuild/source_text.h"
#include "state/map_grid.h"
#include "platform/text.h"
#include "screens/high_scores.h"
#include "screens/map_background.h"

namespace runeward::databuild {

namespace fs = std::filesystem;
using tools::MapRows;
using tools::MapSettings;

namespace {

// Skips the 11-byte memory-image header and takes 320 * 200 pixels. A file shorter than 64011
// bytes leaves the canvas as it was constructed.
Canvas LoadScreen(const fs::path& path) {
  std::string bytes = ReadFileBytes(path);
  Canvas canvas;
  if (bytes.size() >= 11 + 64000) std::copy(bytes.begin() + 11, bytes.begin() + 11 + 64000, canvas.pixels.begin());
  return canvas;
}

// Reads the layout BmpBytes writes: width at 18, height at 22, pixels at 1078 without row padding.
// The colour table is ignored, since the pixels already index the game's palette.
void DrawBmp(Canvas& canvas, const fs::path& path, int x0, int y0) {
  std::string b = ReadFileBytes(path);
  auto dword = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                            static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<unsigned char>(b[at + 3]) << 24);
  };
  int w = dword(18), h = dword(22);
  size_t at = 1078;
  // The first row in the file is the bottom one, so it lands at y0 + h - 1. A pixel area that ends
  // early stops the drawing.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w && at < b.size(); ++x) canvas.Put(x0 + x, y0 + y, static_cast<unsigned char>(b[at++]));
}

// How a tile's pixels are changed on the way: shift moves the shade inside its ramp, and blend
// first mixes it with the shade already on the canvas.
struct Blit {
  int shift = 0;
  bool blend = false;
};

void DrawTile(Canvas& canvas, const Canvas& sheet, int tile, int x, int y, Blit how) {
  // Tiles sit 35 to a row at a pitch of 9 pixels, one more than their size. Tile 36 is column 1 of
  // row 1, at (9, 9).
  int sx = 9 * (tile % 35), sy = 9 * (tile / 35);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      int c = sheet.Get(sx + i, sy + j);
      // Colour 0 is transparent.
      if (c == 0) continue;
      // Half of each shade is added to the tile's own ramp. Colour 60 (ramp 3, shade 12) over
      // shade 6 gives 48 + 6 + 3 = 57; the sum is at most 7 + 7, so it can't spill into the next
      // ramp.
      if (how.blend) c = c / 16 * 16 + c % 16 / 2 + canvas.Get(x + i, y + j) % 16 / 2;
      canvas.Put(x + i, y + j, ShiftShade(c, how.shift));
    }
}

// A leading "[C]" is removed and centres the line on the 320-pixel screen, overriding x. At 8
// pixels a character, ten characters start at 160 - 40 = 120.
void Text(Canvas& canvas, const Font& font, std::string text, int x, int y, int colour) {
  if (text.rfind("[C]", 0) == 0) {
    text = text.substr(3);
    x = 160 - 4 * static_cast<int>(text.size());
  }
  TextStyle style;
  style.colour = colour;
  DrawText(canvas, font, text, x, y, style);
}

Canvas Compose(const fs::path& dir, const MapSettings& map, const MapRows& file, const Font& font) {
  Canvas screen = LoadScreen(dir / "gui.bsp");
  Canvas sheet = LoadScreen(dir / (map.tilesetName + ".bsp"));
  const bool picture = !map.mapPicture.empty();
  if (picture) DrawBmp(screen, dir / MapPictureFile(map.mapPicture), kMapLeft, kMapTop);

  // The grid with its border, as the background pass leaves it.
  char grid[19][34] = {};
  // The offset of two lets the passes look at neighbours such as x = -1 without leaving the array.
  // Border cells start as zero, which is not the ' ' that counts as open.
  auto at = [&](int x, int y) -> char& { return grid[y + 2][x + 2]; };
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) at(x, y) = file[y][x];
  const int night = map.night;
  struct Figure {
    int x, y, kind;
  };
  std::vector<Figure> figures;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      char c = LowerChar(at(x, y));
      int tile = 0;
      if (c == 't') {
        bool up = LowerChar(at(x, y - 1)) == 't', down = LowerChar(at(x, y + 1)) == 't';
        // A vertical run is joined by its neighbours: 17 in the middle, 15 at the top end, 16 at
        // the bottom end, 1 when alone. This pass never rewrites a 't', so the cell above can
        // still be tested.
        tile = up && down ? 17 : down ? 15 : up ? 16 : 1;
      } else if (c == 'w') tile = 3;
      else if (c == 'v') tile = 4;
      else if (c == 'r') tile = 5;
      else if (c == 'f') {
        tile = 23;
        // The new mark has no case in the play frame, so the tile drawn here stays, and it does
        // not count as a blank neighbour.
        at(x, y) = '%';
      } else if (c == 'y') {
        // Blanking the border beside a 'y' in the first or last column makes the play frame see it
        // as open and pick tile 9.
        if (x == 0) at(-1, y) = ' ';
        if (x == 29) at(30, y) = ' ';
        if (y == 0) at(x, -1) = ' ';
        if (y == 14) at(x, 15) = ' ';
      } else if (std::string("/bidamk!j$").find(c) == std::string::npos) {
        // Inserting at the front draws '*' before the other figures, so those cover it where they
        // overlap.
        if (c == '*') figures.insert(figures.begin(), {x, y, 0});
        if (c == 'p') figures.push_back({x, y, 1});
        if (c == 'c') figures.push_back({x, y, 2});
        at(x, y) = ' ';
      }
      // Over a map picture, tile 0 is left out so that the picture shows through.
      if (tile != 0 || !picture) DrawTile(screen, sheet, tile, CellLeft(x), CellTop(y), {-3 * night, false});
    }
  }
  Text(screen, font, "[C]Objective: " + ObjectiveBanner(map.objective), 0, 176, 14);

  // One play frame.
  int barrier = 0;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      char c = LowerChar(at(x, y));
      bool open = at(x - 1, y) == ' ' || at(x + 1, y) == ' ';
      int tile = -1;
      switch (c) {
        case 'b': tile = 2; break;
        case 'd': tile = open ? 7 : 6; break;
        case 'y': tile = open ? 9 : 8; break;
        case 'a': tile = 10; break;
        case 'm': tile = 11; break;
        case 'k': tile = 12; break;
        case 'j': tile = 13; break;
        case '$': tile = 14; break;
        // The counter steps before use and runs on across the map column by column, so successive
        // '!' cells get tiles 19, 20, 21, 18 and then 19 again. Swapping the loops would change
        // which cell gets which.
        case '!': barrier = (barrier + 1) % 4; tile = 18 + barrier; break;
        case 'i': tile = 22; break;
        default: break;
      }
      if (tile >= 0) DrawTile(screen, sheet, tile, CellLeft(x), CellTop(y), {-3 * night, false});
    }
  }
  for (const Figure& f : figures) {
    int ghost = f.kind == 1 ? map.orcGhost : f.kind == 2 ? map.trollGhost : 0;
    int lighten = f.kind == 1 ? map.orcLightenUp : f.kind == 2 ? map.trollLightenUp : 0;
    // Ghost 0 draws the figure solid and 1 draws it blended; with any other value it is not drawn.
    if (ghost != 0 && ghost != 1) continue;
    // The three kinds start at tiles 36, 48 and 60. Night darkens figures by 2 shades a step
    // against 3 for the tiles, and the lighten value is added on top.
    DrawTile(screen, sheet, 36 + 12 * f.kind, CellLeft(f.x), CellTop(f.y), {-2 * night + lighten, ghost == 1});
  }
  Text(screen, font, "3", 22, 40, 14);
  Text(screen, font, "2", 22, 73, 14);
  Text(screen, font, "120", 5, 106, 14);
  Text(screen, font, "1", 22, 115, 14);
  Text(screen, font, "1", 22, 139, 14);
  if (map.rainy == 1) {
    // The fixed seed gives the same drops on every run, so previews of unchanged data stay the
    // same.
    std::mt19937 random(7);
    const int p = 3;
    for (int x = 0; x < kMapWidth; ++x)
      for (int y = 0; y < kMapHeight; ++y) {
        int s = screen.Get(CellLeft(x) + p, CellTop(y) + p) % 16;
        // One drop per cell, up to 2 pixels left or right of the sampled point. Its colour follows
        // the sampled shade: 5 gives 56, 12 gives 63, the end of ramp 3, and from 13 on it is 15.
        screen.Put(CellLeft(x) + p + static_cast<int>(random() % 5) - 2, CellTop(y) + p, s < 13 ? 51 + s : 15);
      }
  }
  return screen;
}

// The menus with what the game writes on them: the titles and the cursor on the
// selector, sample values on the custom setup, the table on each high-score picture.
void PreviewMenus(Files& files, const fs::path& preview, int scale, const Palette& palette, const Font& font,
                  const std::vector<tools::CampaignEntry>& campaigns) {
  const fs::path& data = files.dataDir();
  std::vector<tools::Finding> ignored;
  Canvas selector = LoadScreen(data / "selector.bsp");
  int n = 0;
  // Titles are 11 pixels apart. The loop leaves n at the number of titles, which puts the custom
  // entry on the next line.
  for (const auto& campaign : campaigns) Text(selector, font, "[C]" + WithoutTrailingBlanks(campaign.title), 0, 11 * n++ + 9, 0);
  Text(selector, font, "[C]Custom Maps", 0, 11 * n + 9, 0);
  std::string pen = ReadFileBytes(data / "pen.bsp");
  if (pen.size() > 11) {
    // The block header holds the width in bits at byte 7 and the height at byte 9, with pixels
    // from byte 11. Zero pixels are skipped, leaving the menu visible around the shape.
    int w = (static_cast<unsigned char>(pen[7]) | static_cast<unsigned char>(pen[8]) << 8) / 8;
    int h = static_cast<unsigned char>(pen[9]);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        if (int c = static_cast<unsigned char>(pen[11 + j * w + i])) selector.Put(236 + i, 11 + 11 + j, c);
  }
  WritePng(preview / "menus" / "selector.png", selector, palette, scale);

  Canvas custom = LoadScreen(data / "custom.bsp");
  const char* values[] = {"arena", "Night", "forest", "Yes", "killer", "No"};
  for (int r = 0; r < 6; ++r) Text(custom, font, values[r], 144, 56 + 16 * r, r == 2 ? 54 : 15);
  WritePng(preview / "menus" / "custom.png", custom, palette, scale);

  for (const auto& campaign : campaigns) {
    std::string name = Lower(WithoutTrailingBlanks(campaign.directory));
    if (!fs::exists(data / name / "high.txt")) continue;
    Canvas high = LoadScreen(data / name / "highscr.bsp");
    auto table = tools::ParseHighScores(files, name + "\\high.txt", ignored);
    for (size_t j = 0; j < table.size(); ++j) {
      const HighScoreEntry entry{table[j].name, static_cast<int16_t>(table[j].score)};
      Text(high, font, HighScoreLine(static_cast<int>(j), entry), 0, 11 * static_cast<int>(j) + 42, j == 3 ? 15 : 0);
    }
    WritePng(preview / "menus" / ("highscr-" + name + ".png"), high, palette, scale);
  }
}

}  // namespace

void PreviewMaps(const fs::path& data, const fs::path& preview, int scale) {
  Palette palette{};
  std::string pal = ReadFileBytes(data / "grandpal.pal");
  // Copying the smaller of the two sizes keeps both ends in bounds. Colours missing from a short
  // file stay 0, and the font below is handled the same way.
  std::copy_n(pal.begin(), std::min<size_t>(pal.size(), 768), palette.begin());
  Font font;
  std::string fnt = ReadFileBytes(data / "font.fnt");
  std::copy_n(fnt.begin(), std::min<size_t>(fnt.size(), 600), font.bytes.begin());

  Files files(data);
  std::vector<tools::Finding> ignored;
  auto campaigns = tools::ParseCampaignList(files, "global.dat", ignored);
  PreviewMenus(files, preview, scale, palette, font, campaigns);
  // A map whose files are missing is left out; the checker reports it. The first map
  // of each directory also shows its won and lost pictures blended over it, as the
  // reveal of a map's end draws them.
  std::set<fs::path> shownEnds;
  auto show = [&](const std::string& dirName, const MapSettings& map, const std::string& name) {
    const fs::path dir = data / dirName;
    try {
      MapRows rows = tools::ParseMapFile(files, dirName + "\\" + map.mapFileName + ".dat", ignored);
      Canvas screen = Compose(dir, map, rows, font);
      WritePng(preview / "maps" / (name + ".png"), screen, palette, scale);
      // The directory is marked only after the map's own picture is written, so a map that failed
      // earlier leaves the end pictures to the next one.
      if (shownEnds.insert(dir).second) {
        for (const std::string& end : {map.screenWon, map.screenLost}) {
          Canvas over = LoadScreen(dir / (end + ".bsp"));
          for (size_t i = 0; i < over.pixels.size(); ++i) {
            int c = over.pixels[i];
            // The end picture gives the ramp and both give half their shade: colour 47 over shade
            // 9 becomes 32 + 7 + 4 = 43.
            over.pixels[i] = static_cast<uint8_t>(c / 16 * 16 + c % 16 / 2 + screen.pixels[i] % 16 / 2);
          }
          WritePng(preview / "maps" / (name + "-" + end + ".png"), over, palette, scale);
        }
      }
    } catch (const std::exception& error) {
      std::cerr << "no preview of " << name << ": " << error.what() << "\n";
    }
  };
  for (const auto& campaign : campaigns) {
    std::string name = Lower(WithoutTrailingBlanks(campaign.directory));
    if (!fs::exists(data / name / "local.dat")) continue;
    for (const MapSettings& map : tools::ParseCampaignScript(files, name + "\\local.dat", ignored))
      show(name, map, name + "-" + std::to_string(map.mapNumber) + "-" + map.mapFileName);
  }
  if (!fs::exists(data / "custom" / "custom.txt")) return;
  auto lists = tools::ParseCustomList(files, "custom\\custom.txt", ignored);
  // Without tilesets nothing is drawn, which also keeps the modulo below from dividing by zero.
  // Tilesets are dealt out in turn: with three of them, map index 4 takes tileset 1.
  for (size_t i = 0; i < lists.maps.size() && !lists.tilesets.empty(); ++i) {
    MapSettings map;
    map.mapFileName = lists.maps[i].text;
    map.tilesetName = lists.tilesets[i % lists.tilesets.size()].text;
    map.objective = "killer";
    map.screenWon = "winner1";
    map.screenLost = "loser1";
    show("custom", map, "custom-" + map.mapFileName);
  }
}

}  // namespace runeward::databuild
