/*
 * Works out the player's directories from environment variables, read through a function so that
 * any source of values will do. BaseDir picks the base, Below appends to it, and an unusable base
 * stays an empty path all the way to SettingsFile and the others.
 */
#include "platform/user_dirs.h"

#include <cstdlib>

namespace runeward {

namespace {

std::filesystem::path Below(const std::filesystem::path& base, const char* name) {
  // Without this test an empty base would give a relative path such as "settings.ini", which lands
  // in the current directory.
  return base.empty() ? base : base / name;
}

std::filesystem::path BaseDir(const Environment& environment, const char* variable,
                              const char* belowHome) {
  auto value = environment(variable);
  if (value && !value->empty() && std::filesystem::path(*value).is_absolute()) return *value;
  auto home = environment("HOME");
  if (home && !home->empty() && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / belowHome;
  }
  return {};
}

}  // namespace

std::filesystem::path UserDirs::SettingsFile() const { return Below(config, "settings.ini"); }
std::filesystem::path UserDirs::ScreenshotDir() const { return Below(data, "screenshots"); }
std::filesystem::path UserDirs::DataCopy() const { return Below(data, "data"); }

UserDirs UserDirsFrom(const Environment& environment) {
  UserDirs dirs;
  dirs.config = Below(BaseDir(environment, "XDG_CONFIG_HOME", ".config"), "runeward");
  dirs.data = Below(BaseDir(environment, "XDG_DATA_HOME", ".local/share"), "runeward");
  return dirs;
}

UserDirs UserDirsOfThisProcess() {
  return UserDirsFrom([](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // A std::string must not be built from a null pointer, so an unset variable is turned into
    // nullopt first.
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

}  // namespace runeward
