/*
 * Turns an environment lookup, or the folders Windows names, into a UserDirs without touching the
 * disk. An unusable base stays an empty path through every step, so a caller can test for empty.
 */
#include "program/user_dirs.h"

namespace runeward {

namespace {

// Without the test, an empty base would give a bare relative name such as "settings.ini", which
// lands in the working directory.
std::filesystem::path Below(const std::filesystem::path& base, const char* name) {
  return base.empty() ? base : base / name;
}

std::filesystem::path BaseDir(const Environment& environment, const char* variable,
                              const char* belowHome) {
  auto value = environment(variable);
  // An unset, empty or relative value falls through to HOME: XDG_CONFIG_HOME=cfg with HOME=/home/u
  // gives /home/u/.config.
  if (value && !value->empty() && std::filesystem::path(*value).is_absolute()) return *value;
  auto home = environment("HOME");
  if (home && !home->empty() && std::filesystem::path(*home).is_absolute()) {
    return std::filesystem::path(*home) / belowHome;
  }
  return {};
}

}  // namespace

std::filesystem::path UserDirs::SettingsFile() const { return Below(config, "settings.ini"); }
std::filesystem::path UserDirs::ScreenshotDir() const {
  // UserDirsFrom leaves screenshots empty, as does WindowsUserDirs without a Pictures folder; both
  // then use the data directory.
  return screenshots.empty() ? Below(data, "screenshots") : screenshots;
}
std::filesystem::path UserDirs::DataCopy() const { return Below(data, "data"); }

UserDirs UserDirsFrom(const Environment& environment) {
  UserDirs dirs;
  dirs.config = Below(BaseDir(environment, "XDG_CONFIG_HOME", ".config"), "runeward");
  dirs.data = Below(BaseDir(environment, "XDG_DATA_HOME", ".local/share"), "runeward");
  return dirs;
}

UserDirs WindowsUserDirs(const std::filesystem::path& appData,
                         const std::filesystem::path& pictures,
                         const std::filesystem::path& programDir, bool portable) {
  UserDirs dirs;
  if (portable) {
    dirs.config = dirs.data = programDir;
    dirs.screenshots = Below(programDir, "screenshots");
    return dirs;
  }
  dirs.config = dirs.data = Below(appData, "Runeward");
  dirs.screenshots = Below(pictures, "Runeward");
  return dirs;
}

}  // namespace runeward
