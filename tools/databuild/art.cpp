/*
 * Turns an art file and the files it includes into one ArtBook. ReadArt goes through the lines
 * once, top to bottom, and fills the book and a legend that its recursive calls share. Because of
 * that single pass, a colour must be defined before the grid that uses it, and a tile or sprite
 * before one derived from it. Defining the same number or name again replaces the earlier grid.
 */
#include "databuild/art.h"

#include "databuild/palette.h"
#include "databuild/source_text.h"

namespace runeward::databuild {

const Grid* ArtBook::Find(const std::string& name) const {
  auto it = sprites.find(name);
  return it == sprites.end() ? nullptr : &it->second;
}

namespace {

bool IsDerivation(const std::string& word) { return word == "mirror" || word == "flip" || word == "turn"; }

void ReadArt(const std::filesystem::path& path, ArtBook& book, std::map<char, int>& legend, int depth) {
  // The first file has depth 0. A file that includes itself is stopped here at depth 9 instead of
  // recursing without end.
  if (depth > 8) throw SourceError(path.string() + ": includes nest too deep");
  SourceFile file(path);
  const auto& lines = file.lines();
  // Enters with i on the command's line and leaves it on the last row, so the main loop's ++i
  // lands on the next command. The legend is applied here, so a later colour line does not alter
  // grids already read.
  auto readRows = [&](size_t& i, int w, int h) {
    Grid grid{w, h, std::vector<uint8_t>(w * h, 0)};
    for (int r = 0; r < h; ++r) {
      if (i + 1 >= lines.size()) file.Fail(lines[i].number, "the grid needs " + std::to_string(h) + " rows");
      const SourceLine& row = lines[++i];
      if (static_cast<int>(row.text.size()) != w)
        file.Fail(row.number, "a row of this grid has " + std::to_string(w) + " characters");
      for (int c = 0; c < w; ++c) {
        auto it = legend.find(row.text[c]);
        if (it == legend.end()) file.Fail(row.number, std::string("'") + row.text[c] + "' is not in the legend");
        grid.pixels[r * w + c] = static_cast<uint8_t>(it->second);
      }
    }
    return grid;
  };
  // A sprite name is tried first, and only an all-digit word falls back to a tile number: "mirror
  // 38" takes a sprite called "38" before tile 38.
  auto derived = [&](const std::vector<std::string>& words, size_t at, int line) -> Grid {
    const Grid* base = book.Find(words[at + 1]);
    if (!base && words[at + 1].find_first_not_of("0123456789") == std::string::npos) {
      auto it = book.tiles.find(std::stoi(words[at + 1]));
      if (it != book.tiles.end()) base = &it->second;
    }
    if (!base) file.Fail(line, "no tile or sprite \"" + words[at + 1] + "\" yet");
    if (words[at] == "turn") return TurnClockwise(*base);
    return words[at] == "mirror" ? MirrorLeftRight(*base) : MirrorTopBottom(*base);
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const int n = lines[i].number;
    auto words = Words(lines[i].text);
    if (words.empty()) continue;
    if (words[0] == "colour") {
      if (words.size() != 3 || words[1].size() != 1) file.Fail(n, "expected: colour CHARACTER COLOUR");
      legend[words[1][0]] = ParseColour(file, n, words[2]);
    } else if (words[0] == "include") {
      if (words.size() != 2) file.Fail(n, "expected: include FILE");
      // The path is relative to the including file. Colours defined in the included file stay in
      // force after it returns.
      ReadArt(path.parent_path() / words[1], book, legend, depth + 1);
    } else if (words[0] == "tile") {
      if (words.size() < 2) file.Fail(n, "expected: tile NUMBER [NAME]");
      int index = ToInt(file, n, words[1]);
      if (index < 0 || index > 79) file.Fail(n, "tiles are numbered 0 to 79");
      Grid grid;
      std::string name;
      if (words.size() == 4 && IsDerivation(words[2])) {
        grid = derived(words, 2, n);
      } else {
        if (words.size() > 3) file.Fail(n, "expected: tile NUMBER [NAME]");
        if (words.size() == 3) name = words[2];
        grid = readRows(i, 8, 8);
      }
      book.tiles[index] = grid;
      // A named tile is stored twice, as separate copies, so replacing one later leaves the other
      // unchanged.
      if (!name.empty()) book.sprites[name] = grid;
    } else if (words[0] == "sprite") {
      if (words.size() == 4 && IsDerivation(words[2])) {
        book.sprites[words[1]] = derived(words, 2, n);
      } else if (words.size() == 4) {
        int w = ToInt(file, n, words[2]), h = ToInt(file, n, words[3]);
        if (w <= 0 || h <= 0 || w > 320 || h > 200) file.Fail(n, "bad sprite size");
        book.sprites[words[1]] = readRows(i, w, h);
      } else {
        file.Fail(n, "expected: sprite NAME WIDTH HEIGHT");
      }
    } else {
      file.Fail(n, "unknown command \"" + words[0] + "\"");
    }
  }
}

}  // namespace

ArtBook ParseArt(const std::filesystem::path& path) {
  ArtBook book;
  // The dot means transparent without a colour line, though a file may redefine it.
  std::map<char, int> legend{{'.', 0}};
  ReadArt(path, book, legend, 0);
  return book;
}

}  // namespace runeward::databuild
