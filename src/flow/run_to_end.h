#pragma once
// A whole run of the game, from the start to the exception that ends it, turned into
// what the program reports: the dump's exit name, the error, the exit status. Every
// entry point (the command line, the browser page) runs the game through this.

#include <functional>
#include <optional>
#include <string>

#include "state/game.h"

namespace runeward {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

struct RunEnd {
  std::string exit;
  std::optional<std::string> error;
  int status = kExitOk;
};

// A fatal file error leaves its name and path on the text screen and on stderr.
RunEnd RunToEnd(Game& g, const std::string& commandTail);
// The same for another start of the program than the game's own (the map editor's).
RunEnd RunToEnd(Game& g, const std::function<void()>& run);

}  // namespace runeward
