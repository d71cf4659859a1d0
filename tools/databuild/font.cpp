/*
 * Reads glyph grids into a table of 8 bytes per glyph and looks characters up in it. A font is
 * accepted only when each glyph of the alphabet is defined exactly once.
 */
#include "databuild/font.h"

#include <string>

#include "databuild/source_text.h"

namespace runeward::databuild {

const uint8_t* Font::Glyph(char c) const {
  const int glyph = GlyphIndex(c);
  // Points into this Font, so it is valid only while the Font exists.
  return glyph < 0 ? nullptr : &bytes[8 * glyph];
}

Font ParseFont(const std::filesystem::path& path) {
  SourceFile file(path);
  Font font;
  bool defined[kGlyphCount] = {};
  const auto& lines = file.lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    // A '#' marks a comment only here, between glyphs; inside a grid it is a lit pixel.
    if (text.empty() || text[0] == '#') continue;
    if (text.rfind("glyph ", 0) != 0 || text.size() != 7)
      file.Fail(lines[i].number, "expected \"glyph\" and one character");
    const int g = GlyphIndex(text[6]);
    if (g < 0) file.Fail(lines[i].number, "the font has no glyph for this character");
    if (defined[g]) file.Fail(lines[i].number, "glyph defined twice");
    defined[g] = true;
    for (int r = 0; r < 8; ++r) {
      if (i + 1 + r >= lines.size()) file.Fail(lines[i].number, "glyph needs 8 rows");
      const SourceLine& row = lines[i + 1 + r];
      if (row.text.size() != 8) file.Fail(row.number, "a glyph row has 8 characters");
      uint8_t bits = 0;
      for (int c = 0; c < 8; ++c) {
        // The leftmost column is bit 0, so "##......" is stored as 3.
        if (row.text[c] == '#') bits |= static_cast<uint8_t>(1 << c);
        else if (row.text[c] != '.') file.Fail(row.number, "glyph rows use '#' and '.'");
      }
      font.bytes[8 * g + r] = bits;
    }
    // Skips the rows just read; the loop's own ++i passes the glyph line.
    i += 8;
  }
  for (int g = 0; g < kGlyphCount; ++g) {
    if (!defined[g]) file.Fail(0, std::string("no glyph for '") + kGlyphAlphabet[g] + "'");
  }
  return font;
}

}  // namespace runeward::databuild
