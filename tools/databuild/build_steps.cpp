/*
 * Runs the steps of build.txt and writes their results below the output directory. Builder reads
 * the list repeatedly: for the palette, for the font, then for the rest in listed order. Step
 * handles one line, calling the parsers and renderers, and passes the finished bytes to Write,
 * which counts them, and pictures to Preview. The palette, font and art cache live in the Builder,
 * so later steps use what earlier ones loaded.
 */
#include "databuild/build_steps.h"

#include <iostream>

#include "databuild/art.h"
#include "databuild/font.h"
#include "databuild/image_files.h"
#include "databuild/map_preview.h"
#include "databuild/scene.h"
#include "databuild/sound_steps.h"
#include "databuild/source_text.h"

namespace runeward::databuild {

namespace fs = std::filesystem;

// Dropping each CR first means that input with LF or CR LF ends gives the same result. "a" becomes
// "a" with CR LF, while empty text stays empty.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += "\r\n";
    else out += text[i];
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

// Tiles stand 35 to a row: tile 40 goes to (45, 9). Tile 79 is in the third row, which ends at y =
// 25, so the burst at y = 27 does not touch it.
Canvas TilesetPicture(const ArtBook& art) {
  Canvas sheet;
  for (const auto& [index, grid] : art.tiles) DrawGrid(sheet, grid, 9 * (index % 35), 9 * (index / 35));
  if (const Grid* burst = art.Find("burst")) DrawGrid(sheet, *burst, 0, 27);
  return sheet;
}

namespace {

// The tiles that are drawn over the ground, and every figure, on the floor tile: by day
// above, at night (tiles three shades darker, figures two) below.
Canvas TilesOnGround(const ArtBook& art) {
  // This makes 64 cells, 16 to a row, so each half has 4 rows and the canvas is 162 x 86. Cell 17
  // is at (12, 12) by day and 42 pixels lower, at (12, 54), by night.
  std::vector<int> shown;
  for (int i = 0; i <= 23; ++i) shown.push_back(i);
  for (int i = 35; i <= 74; ++i) shown.push_back(i);
  const int perRow = 16, rows = (static_cast<int>(shown.size()) + perRow - 1) / perRow;
  Canvas look(perRow * 10 + 2, 2 * rows * 10 + 6, 0);
  auto floor = art.tiles.find(0);
  for (int night = 0; night < 2; ++night) {
    for (size_t k = 0; k < shown.size(); ++k) {
      int x = 2 + static_cast<int>(k) % perRow * 10, y = 2 + night * (rows * 10 + 2) + static_cast<int>(k) / perRow * 10;
      // Colour 0 is skipped, so the floor drawn first shows through. By day night is 0, which
      // makes the shift 0.
      auto put = [&](const Grid& grid, int shift) {
        for (int j = 0; j < 8; ++j)
          for (int i = 0; i < 8; ++i)
            if (int c = grid.At(i, j)) look.Put(x + i, y + j, ShiftShade(c, -shift * night));
      };
      if (floor != art.tiles.end()) put(floor->second, 3);
      auto tile = art.tiles.find(shown[k]);
      if (tile != art.tiles.end()) put(tile->second, shown[k] >= 35 ? 2 : 3);
    }
  }
  return look;
}

class Builder {
 public:
  explicit Builder(const BuildOptions& options) : options_(options), manifest_(options.source / "build.txt") {}

  int Run() {
    // The palette needs its own pass before the font, because Preview and the BMP step use
    // palette_ and the scenes use font_. Each pass runs every line of its kind.
    for (const char* first : {"palette", "font"}) {
      for (const SourceLine& line : manifest_.lines()) {
        auto words = Words(line.text);
        if (!words.empty() && words[0] == first) Step(words, line.number);
      }
    }
    if (!havePalette_ || !haveFont_) manifest_.Fail(0, "the palette and the font must be listed");
    for (const SourceLine& line : manifest_.lines()) {
      auto words = Words(line.text);
      if (!words.empty() && words[0] != "palette" && words[0] != "font") Step(words, line.number);
    }
    // Map previews are made from the written output, so they come after all the steps. They do not
    // add to the returned count.
    if (!options_.preview.empty() && fs::exists(options_.output / "global.dat"))
      PreviewMaps(options_.output, options_.preview, options_.previewScale);
    return written_;
  }

 private:
  void Need(const std::vector<std::string>& words, size_t n, int line) {
    if (words.size() < n) manifest_.Fail(line, "\"" + words[0] + "\" needs more values");
  }

  // Counts calls, so a path that two steps write counts twice.
  void Write(const std::string& relative, const std::string& bytes) {
    WriteBytes(options_.output / relative, bytes);
    ++written_;
  }

  // Slashes become dashes so that all previews land in one directory: "pics/title.dat" gives
  // "pics-title.png".
  void Preview(const std::string& relative, const Canvas& picture) {
    if (options_.preview.empty()) return;
    std::string name = relative;
    for (char& c : name) if (c == '/') c = '-';
    WritePng(options_.preview / (fs::path(name).replace_extension(".png")), picture, palette_, options_.previewScale);
  }

  void Step(const std::vector<std::string>& words, int line) {
    const std::string& kind = words[0];
    // Every step has at least a kind, a source and one output. Steps with more operands check
    // again before they index them.
    Need(words, 3, line);
    const fs::path source = options_.source / words[1];
    if (kind == "palette") {
      palette_ = ParsePalette(source);
      havePalette_ = true;
      Write(words[2], std::string(palette_.begin(), palette_.end()));
      // Sixteen colours to a row, each 16 x 4 pixels: colour 18 fills x 32 to 47 and y 4 to 7.
      Canvas swatch(256, 64);
      for (int c = 0; c < 256; ++c) FillRect(swatch, c % 16 * 16, c / 16 * 4, c % 16 * 16 + 15, c / 16 * 4 + 3, c);
      Preview("palette", swatch);
    } else if (kind == "font") {
      font_ = ParseFont(source);
      haveFont_ = true;
      Write(words[2], std::string(font_.bytes.begin(), font_.bytes.end()));
    } else if (kind == "picture") {
      Canvas picture;
      SceneContext context{font_, art_};
      RunScene(source, context, picture);
      for (size_t i = 2; i < words.size(); ++i) {
        Write(words[i], ScreenImageBytes(picture));
        Preview(words[i], picture);
      }
    } else if (kind == "tileset") {
      const ArtBook& art = art_.Get(source);
      Canvas sheet = TilesetPicture(art);
      for (size_t i = 2; i < words.size(); ++i) Write(words[i], ScreenImageBytes(sheet));
      const std::string name = "tileset-" + fs::path(words[1]).stem().string();
      Preview(name + ".png", sheet);
      Preview(name + "-look.png", TilesOnGround(art));
    } else if (kind == "block") {
      Need(words, 4, line);
      const Grid* sprite = art_.Get(source).Find(words[2]);
      if (!sprite) manifest_.Fail(line, "no sprite \"" + words[2] + "\"");
      for (size_t i = 3; i < words.size(); ++i) Write(words[i], BlockImageBytes(*sprite));
      Canvas look(sprite->width, sprite->height);
      DrawGrid(look, *sprite, 0, 0);
      Preview(words[3], look);
    } else if (kind == "bmp") {
      Need(words, 7, line);
      Canvas picture;
      SceneContext context{font_, art_};
      RunScene(source, context, picture);
      int x = ToInt(manifest_, line, words[2]), y = ToInt(manifest_, line, words[3]);
      int w = ToInt(manifest_, line, words[4]), h = ToInt(manifest_, line, words[5]);
      // BMP rows are stored in multiples of 4 bytes, so at one byte per pixel such a width needs
      // no padding.
      if (w % 4 != 0) manifest_.Fail(line, "a BMP's width must be a multiple of 4");
      Canvas part(w, h);
      // Get returns 0 outside the picture, so a part that reaches past its edge is filled with
      // colour 0.
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) part.Put(i, j, picture.Get(x + i, y + j));
      for (size_t i = 6; i < words.size(); ++i) {
        Write(words[i], BmpBytes(part, palette_));
        Preview(words[i], part);
      }
    } else if (kind == "texts") {
      if (!fs::is_directory(source)) manifest_.Fail(line, source.string() + " is not a directory");
      for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        // The directory tree below the source is kept. Normalising removes a "." given as OUTDIR,
        // and generic_string puts forward slashes in the name.
        fs::path relative = fs::path(words[2]) / fs::relative(entry.path(), source);
        if (entry.path().filename() == "high.txt" && fs::exists(options_.output / relative)) continue;
        Write(relative.lexically_normal().generic_string(), WithCrLf(ReadFileBytes(entry.path())));
      }
    } else if (kind == "sounds" || kind == "tunes") {
      // Sound files go through Write as well, so they are included in the count.
      auto write = [this](const std::string& relative, const std::string& bytes) { Write(relative, bytes); };
      if (kind == "sounds") BuildSounds(source, words[2], write);
      else BuildTunes(source, words[2], write);
    } else {
      manifest_.Fail(line, "unknown step \"" + kind + "\"");
    }
  }

  // Held by reference, so the options must outlive the Builder; BuildData uses it only within one
  // call.
  const BuildOptions& options_;
  SourceFile manifest_;
  Palette palette_{};
  Font font_;
  bool havePalette_ = false, haveFont_ = false;
  ArtCache art_;
  int written_ = 0;
};

}  // namespace

int BuildData(const BuildOptions& options) { return Builder(options).Run(); }

}  // namespace runeward::databuild
