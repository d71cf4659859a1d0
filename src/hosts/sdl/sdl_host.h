#pragma once
// The windowed host: the screen in a window at the real pace, keys from the keyboard,
// or from an input script played in the window.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/host.h"
#include "program/input_script.h"
#include "program/key_bindings.h"
#include "program/progress_report.h"
#include "program/recorder.h"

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
                                 // (made smaller when the desktop has no room for it)
  // Where F12 screenshots go; empty: no screenshots.
  std::filesystem::path screenshotDir;
  bool gamepad = true;     // game controllers play the part of the keyboard
  int stickDeadZone = 40;  // percent of the stick's travel
  // Records the player's input (--record); not owned. Input then reaches the game only at
  // the first poll after a displayed frame or while the game is blocked, the points a
  // replayed script can find again.
  InputRecorder* recorder = nullptr;
  // The player's keys of play; the game sees the keys it knows for their actions.
  KeyBindings keys;
  // Called at every poll before the window's events are read: lets a test work input
  // devices of its own (a virtual controller) in step with the game.
  std::function<void()> beforeEvents;
  // F9, a key of the window like F11 and F12: mutes the sound and brings it back.
  std::function<void()> muteKey;
  // Told how far the game has got, for the window tests (RUNEWARD_PROGRESS).
  std::unique_ptr<ProgressReport> progress;
  // The renderer asked for: "auto" (SDL's best), "software" or one of SDL's names. One
  // that cannot be made, or that has drawn no frame a few seconds after the window
  // opened, gives way to SDL's best and then to software, with a line on stderr.
  std::string renderer = "auto";
  // A file that stands while the window has drawn no frame yet: a start that finds it
  // follows one that ended before its first frame (a renderer that aborts the program,
  // as Direct3D 12 does under Wine), and draws in software. Empty: none.
  std::filesystem::path rendererCheck;
};

// Opens the window; throws std::runtime_error when there is no display to open it on.
std::unique_ptr<Host> MakeSdlHost(SdlHostOptions options);

// The name of the renderer that draws a host of MakeSdlHost's; empty for any other host.
std::string SdlRendererName(const Host& host);

}  // namespace runeward
