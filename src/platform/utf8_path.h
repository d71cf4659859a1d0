#pragma once
// The game keeps every path and name as UTF-8. These turn them into the host's paths and
// back; on Windows that is where UTF-8 meets the wide names of the system, and a plain
// std::string would be taken in the ANSI code page instead.

#include <filesystem>
#include <string>
#include <string_view>

namespace runeward {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace runeward
