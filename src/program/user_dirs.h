#pragma once
// Where the game keeps the player's own files. On Linux after the XDG base-directory
// rules: settings in $XDG_CONFIG_HOME/runeward (default ~/.config/runeward), screenshots
// and a writable copy of the game's data in $XDG_DATA_HOME/runeward (default
// ~/.local/share/runeward). On Windows settings and data in %APPDATA%\Runeward and
// screenshots in the player's Pictures\Runeward, or everything beside the program when
// a file portable.txt lies there.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace runeward {

struct UserDirs {
  std::filesystem::path config;  // empty when neither the variable nor HOME is usable
  std::filesystem::path data;
  std::filesystem::path screenshots;  // empty: data/screenshots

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

// The file that makes a Windows copy of the game portable, beside the program.
inline constexpr const char* kPortableMarker = "portable.txt";

// The places on Windows, from the folders the system names (an empty folder stands for
// one the system could not give): a portable game keeps everything in programDir, with
// the screenshots in programDir\screenshots.
UserDirs WindowsUserDirs(const std::filesystem::path& appData,
                         const std::filesystem::path& pictures,
                         const std::filesystem::path& programDir, bool portable);

}  // namespace runeward
