#pragma once
// The player's side of the command line: the window's options, which override the
// settings file, recording a session, and the help text that lists the game's keys.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "hosts/sdl/sdl_host.h"
#include "program/user_dirs.h"

namespace runeward {

struct PlayerOptions {
  std::optional<bool> fullscreen;     // --fullscreen / --windowed
  bool noAspect = false;              // --no-aspect
  bool noIntegerScale = false;        // --no-integer-scale
  std::optional<int> scale;           // --scale N
  bool noGamepad = false;             // --no-gamepad
  std::optional<std::string> renderer;  // --renderer NAME
  std::string recordPath;             // --record FILE
};

// Adds the player's options to the program's command line (after --headless and
// --script, which --record cannot go with) and the keys of the game to its help.
void AddPlayerOptions(CLI::App& app, PlayerOptions& options);

// The window as the settings file and then the command line want it; the settings
// file's messages go to stderr. Writes a settings file that documents every setting
// when there is none yet.
SdlHostOptions WindowOptions(const PlayerOptions& options, const UserDirs& dirs);

// The keys of the game, for the help.
std::string GameKeysHelp();

}  // namespace runeward
