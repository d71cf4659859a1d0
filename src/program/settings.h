#pragma once
// The player's settings file, settings.ini in the user's configuration directory: a few
// "name = value" lines for the window and the gamepad, then a [keys] section that binds
// the actions of play to keys. The command line overrides the window's settings. Lines
// starting with ';' or '#' are comments.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "program/key_bindings.h"

namespace runeward {

struct Settings {
  bool fullscreen = false;    // start on the whole desktop
  bool aspect = true;         // show the 320x200 picture as 4:3, as the original display did
  bool integerScale = true;   // scale by whole numbers only, where the window allows it
  int scale = 3;              // the starting window is this many times 320x240 (or 320x200)
  bool gamepad = true;        // game controllers play the part of the keyboard
  int stickDeadZone = 40;     // percent of the stick's travel that counts as centred
  int soundVolume = 100;      // percent, for the effects
  int musicVolume = 100;      // percent, for the music
  bool stepSound = true;      // the hero's steps are heard
  std::string renderer = "auto";  // how the window draws (kRendererNames)
  KeyBindings keys;           // the keys of play ([keys])

  bool operator==(const Settings&) const = default;
};

inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 16;
inline constexpr int kMinDeadZone = 5;
inline constexpr int kMaxDeadZone = 95;
inline constexpr int kMaxVolume = 100;
// The renderers of the window: auto is the system's best, the others are SDL's names of
// its own (those a system lacks fall back to auto).
inline constexpr std::array<const char*, 8> kRendererNames = {
    "auto", "software", "opengl", "opengles2", "direct3d", "direct3d11", "direct3d12", "metal"};

struct SettingsResult {
  Settings settings;
  // One line for every value that was not used, "FILE:LINE: what, and what is used
  // instead".
  std::vector<std::string> messages;
};

// Reads the text of a settings file; fileName only names it in the messages. Unknown
// names, bad values and lines that are not settings are reported, and the default (or
// an earlier good line) stays in force. A key bound to two actions is reported too: it
// stays with the action whose line comes first, and a binding written out wins over a
// default one.
SettingsResult ParseSettings(std::string_view text, const std::string& fileName);

// A missing file gives the defaults and no message; an unreadable one, the defaults and
// a message.
SettingsResult LoadSettingsFile(const std::filesystem::path& path);

// A settings file that documents every setting and changes nothing: each one is shown
// commented out at its default.
std::string SettingsTemplate();

// SettingsTemplate with the line ends of the system's text files: CR LF on Windows, as
// its own editors want them, LF elsewhere.
std::string SettingsTemplateFile();

}  // namespace runeward
