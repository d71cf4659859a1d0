#pragma once
// The keys as the editor reads them: held in the key-state table, pressed since the
// last look (counted by the session), or held long enough to repeat.

#include <string>

#include "editor/editor_session.h"
#include "program/input_script.h"

namespace runeward::editor {

namespace key {
constexpr int kEsc = 1, kOne = 2, kFour = 5, kEight = 9, kMinus = 12, kBackspace = 14, kTab = 15,
              kEnter = 28, kCtrl = 29, kLeftShift = 42, kRightShift = 54, kSlash = 53, kPadStar = 55,
              kAlt = 56, kSpace = 57, kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kUp = 72,
              kLeft = 75, kRight = 77, kDown = 80, kDelete = 83;
}  // namespace key

// Frames a held arrow waits before it repeats, and between repeats.
inline constexpr int kRepeatDelay = 20;
inline constexpr int kRepeatEvery = 3;

inline int Letter(char c) { return *ScanCodeOfKey(std::string(1, c)); }
inline bool Held(const Game& g, int code) { return g.keyState[code] != 0; }
inline bool Pressed(const Game&, const Session& s, int code) { return s.presses[code] != s.pressesBefore[code]; }
// Pressed now, or held long enough to repeat.
inline bool Repeats(const Game& g, const Session& s, int code) {
  if (Pressed(g, s, code)) return true;
  if (g.host.TypesText()) return false;  // a keyboard repeats its keys itself
  const int held = s.heldFrames[code];
  return Held(g, code) && held >= kRepeatDelay && (held - kRepeatDelay) % kRepeatEvery == 0;
}
inline bool Shift(const Game& g) { return Held(g, key::kLeftShift) || Held(g, key::kRightShift); }
inline bool Ctrl(const Game& g) { return Held(g, key::kCtrl); }
inline bool Alt(const Game& g) { return Held(g, key::kAlt); }

}  // namespace runeward::editor
