/*
 * Locates the palette file and loads it. FindPalette only chooses a path, and ReadPalette then
 * checks the size and every value before returning the colours.
 */
#include "image/palette_file.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/utf8_path.h"

namespace runeward::image {

Palette ReadPalette(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImageError(path, "cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != 768) {
    throw ImageError(path, "a palette file holds 768 bytes, this one " +
                               std::to_string(bytes.size()));
  }
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) {
    auto value = static_cast<uint8_t>(bytes[i]);
    // Refused here because EightBit keeps just the low six bits, so a 64 would silently turn into
    // 0.
    if (value > 63) {
      throw ImageError(path, "byte " + std::to_string(i) + " is " + std::to_string(value) +
                                 "; a palette's values are 0 to 63");
    }
    palette[i] = value;
  }
  return palette;
}

std::filesystem::path FindPalette(const std::filesystem::path& given,
                                  const std::filesystem::path& input,
                                  const std::vector<std::filesystem::path>& fallbacks) {
  namespace fs = std::filesystem;
  // A path given by the user is returned untested; if it is unreadable, ReadPalette reports it.
  if (!given.empty()) return given;
  // The first hit wins, so the order matters. For "a/b/c.bsp" the places are ".", "a/b" and "a",
  // then the fallbacks.
  std::vector<fs::path> places = {fs::path("."), input.parent_path(),
                                  input.parent_path().parent_path()};
  places.insert(places.end(), fallbacks.begin(), fallbacks.end());
  std::string tried;
  for (const fs::path& place : places) {
    fs::path candidate = (place.empty() ? fs::path(".") : place) / "grandpal.pal";
    std::error_code error;
    // With the error code, a place that cannot be examined counts as a miss instead of throwing,
    // and the search goes on.
    if (fs::is_regular_file(candidate, error)) return candidate;
    tried += "\n  " + runeward::Utf8Of(candidate);
  }
  throw std::runtime_error("no palette found; give one with --palette FILE (looked for" +
                           tried + ")");
}

}  // namespace runeward::image
