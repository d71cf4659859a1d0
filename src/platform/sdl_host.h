#pragma once
// The windowed host: the screen in a window at the real pace, keys from the keyboard,
// or from an input script played in the window.

#include <cstdint>
#include <memory>

#include "platform/host.h"
#include "platform/input_script.h"

namespace runeward {

struct SdlHostOptions {
  // Plays this script instead of reading the keyboard (--window with --script).
  std::unique_ptr<ScriptRunner> script;
  // End the run (ProgramExit{kFrameLimit}) after this many displayed frames; 0 = never.
  int64_t maxFrames = 0;
};

// Opens the window; throws std::runtime_error when there is no display to open it on.
std::unique_ptr<Host> MakeSdlHost(SdlHostOptions options);

}  // namespace runeward
