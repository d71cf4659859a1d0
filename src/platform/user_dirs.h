#pragma once
// Where the game keeps the player's own files, after the XDG base-directory rules:
// settings in $XDG_CONFIG_HOME/runeward (default ~/.config/runeward), screenshots and a
// writable copy of the game's data in $XDG_DATA_HOME/runeward (default
// ~/.local/share/runeward).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace runeward {

struct UserDirs {
  std::filesystem::path config;  // empty when neither the variable nor HOME is usable
  std::filesystem::path data;

  std::filesystem::path SettingsFile() const;
  std::filesystem::path ScreenshotDir() const;
  std::filesystem::path DataCopy() const;
};

// What an environment variable holds; nothing when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string&)>;

// The variables must hold absolute paths to count (as the XDG rules say); otherwise
// HOME/.config and HOME/.local/share are used.
UserDirs UserDirsFrom(const Environment& environment);
UserDirs UserDirsOfThisProcess();

}  // namespace runeward
