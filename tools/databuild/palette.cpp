/*
 * Builds the palette from its text form and reads colours written in scripts. ParsePalette first
 * collects the keys of every ramp in ordered maps, then fills the shades between neighbouring
 * keys, so keys may come in any order. Both functions number a colour 16 * ramp + shade, and both
 * rely on Fail not returning.
 */
#include "databuild/palette.h"

#include <cmath>
#include <map>

namespace runeward::databuild {

Palette ParsePalette(const std::filesystem::path& path) {
  SourceFile file(path);
  Palette palette{};
  std::map<int, std::map<int, std::array<int, 3>>> ramps;
  int ramp = -1;
  for (const SourceLine& line : file.lines()) {
    auto words = Words(line.text);
    if (words.empty()) continue;
    if (words[0] == "ramp") {
      if (words.size() < 2) file.Fail(line.number, "ramp needs its number");
      ramp = ToInt(file, line.number, words[1]);
      if (ramp < 0 || ramp > 15 || ramps.count(ramp)) file.Fail(line.number, "bad or repeated ramp number");
      // Creates the empty ramp at once, so a second header with the same number is caught even if
      // no key followed the first.
      ramps[ramp];
      continue;
    }
    if (ramp < 0 || words.size() != 4) file.Fail(line.number, "expected: shade red green blue");
    int shade = ToInt(file, line.number, words[0]);
    std::array<int, 3> rgb{};
    for (int c = 0; c < 3; ++c) {
      rgb[c] = ToInt(file, line.number, words[c + 1]);
      if (rgb[c] < 0 || rgb[c] > 63) file.Fail(line.number, "colour values run from 0 to 63");
    }
    if (shade < 0 || shade > 15) file.Fail(line.number, "shades run from 0 to 15");
    // A shade given twice keeps its later values.
    ramps[ramp][shade] = rgb;
  }
  for (int r = 0; r < 16; ++r) {
    auto& keys = ramps[r];
    if (!keys.count(0) || !keys.count(15)) file.Fail(0, "ramp " + std::to_string(r) + " needs keys for shades 0 and 15");
    for (auto it = keys.begin(); std::next(it) != keys.end(); ++it) {
      auto next = std::next(it);
      // The required keys at 0 and 15 make the pairs cover the whole ramp, and map keys are
      // distinct, so the divisor is never zero. With red 0 at shade 0 and 58 at shade 15, shade 5
      // gets 19.33, stored as 19.
      for (int s = it->first; s <= next->first; ++s) {
        double t = static_cast<double>(s - it->first) / (next->first - it->first);
        for (int c = 0; c < 3; ++c) {
          double v = it->second[c] + t * (next->second[c] - it->second[c]);
          palette[3 * (16 * r + s) + c] = static_cast<uint8_t>(std::lround(v));
        }
      }
    }
  }
  return palette;
}

int ParseColour(const SourceFile& file, int line, const std::string& word) {
  size_t colon = word.find(':');
  int colour = 0;
  if (colon == std::string::npos) {
    colour = ToInt(file, line, word);
  } else {
    int ramp = ToInt(file, line, word.substr(0, colon));
    int shade = ToInt(file, line, word.substr(colon + 1));
    if (ramp < 0 || ramp > 15 || shade < 0 || shade > 15) file.Fail(line, "bad colour \"" + word + "\"");
    colour = 16 * ramp + shade;
  }
  if (colour < 0 || colour > 255) file.Fail(line, "bad colour \"" + word + "\"");
  return colour;
}

}  // namespace runeward::databuild
