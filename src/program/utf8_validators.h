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

// A check that the name is of a file of the kind `is` tells; `what` names the kind.
inline CLI::Validator ExistingPath(bool (*is)(const std::filesystem::path&, std::error_code&),
                                   const std::string& what, const std::string& typeName) {
  return CLI::Validator(
      [is, what](std::string& name) {
        std::error_code error;
        return is(PathFromUtf8(name), error) ? std::string() : what + " does not exist: " + name;
      },
      typeName);
}

inline const CLI::Validator kExistingDirectory = ExistingPath(
    [](const std::filesystem::path& p, std::error_code& e) { return std::filesystem::is_directory(p, e); },
    "Directory", "DIR");
inline const CLI::Validator kExistingFile = ExistingPath(
    [](const std::filesystem::path& p, std::error_code& e) { return std::filesystem::is_regular_file(p, e); },
    "File", "FILE");

}  // namespace runeward
