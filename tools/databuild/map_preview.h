#pragma once
// Pictures of every bundled map as the game shows it at the start: the frame, the map
// picture, the tiles, the figures, sample counters, the banner, night and rain. They are
// for people reviewing the data; the game builds its own.

#include <filesystem>

namespace runeward::databuild {

void PreviewMaps(const std::filesystem::path& data, const std::filesystem::path& preview, int scale);

}  // namespace runeward::databuild
