#pragma once
// A C stream on a file named by a path: on Windows by its wide name, so that a name in
// any language opens (fopen would read it in the ANSI code page). For libraries that
// read and write through a FILE*.

#include <cstdio>
#include <filesystem>
#include <string>

namespace runeward {

inline std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  return ::_wfopen(path.c_str(), std::wstring(mode, mode + std::char_traits<char>::length(mode)).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace runeward
