/*
 * Feeds UserDirsFrom from getenv, copying each value into a string and keeping unset apart from
 * empty.
 */
#include "program/user_dirs.h"

#include <cstdlib>

namespace runeward {

UserDirs UserDirsOfThisProcess() {
  return UserDirsFrom([](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace runeward
