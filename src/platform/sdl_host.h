#pragma once
// The windowed host: the screen in a window at the real pace, keys from the keyboard,
// or from an input script played in the window.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/host.h"
#include "platform/input_script.h"

namespace runeward {

struct SdlHostOptions {
  // Plays this script instead of reading the keyboard (--window with --script).
  std::unique_ptr<ScriptRunner> script;
  // End the run (ProgramExit{kFrameLimit}) after this many displayed frames; 0 = never.
  int64_t maxFrames = 0;
  bool fullscreen = false;
  bool aspectCorrection = true;  // show 320x200 as 4:3, as the original display did
  bool integerScaling = true;    // whole-number scaling where the window allows it
  int scale = 3;                 // the starting window is this many times 320x240
  // Where F12 screenshots go; empty: no screenshots.
  std::filesystem::path screenshotDir;
};

// Opens the window; throws std::runtime_error when there is no display to open it on.
std::unique_ptr<Host> MakeSdlHost(SdlHostOptions options);

}  // namespace runeward
