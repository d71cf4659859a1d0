#pragma once
// CLI11's checks of existing files and directories, for names in UTF-8: CLI11's own
// read a name in the system's narrow code page, which on Windows loses every letter
// beyond it.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/utf8_path.h"

namespace runeward {

inline const CLI::Validator kExistingDirectory(
    [](std::string& name) {
      std::error_code error;
      return std::filesystem::is_directory(PathFromUtf8(name), error) ? std::string()
                                                                       : "Directory does not exist: " + name;
    },
    "DIR");

inline const CLI::Validator kExistingFile(
    [](std::string& name) {
      std::error_code error;
      return std::filesystem::is_regular_file(PathFromUtf8(name), error) ? std::string()
                                                                          : "File does not exist: " + name;
    },
    "FILE");

}  // namespace runeward
