#pragma once
// The keyboard hook: raw key events from the host keep KeyState current, one word per
// set-1 scan code, 1 while the key is held.

#include <cstdint>

#include "state/game.h"

namespace runeward {

namespace scan {
inline constexpr int kEsc = 1, kBackspace = 14, kEnter = 28, kS = 31, kC = 46, kM = 50, kPeriod = 52,
                     kSpace = 57, kUp = 72, kKpMinus = 74, kLeft = 75, kRight = 77,
                     kKpPlus = 78, kDown = 80;
}  // namespace scan

inline constexpr int kAnyKey = -1;

void BuildKeyboardRoutines(Game& g);
void InstallKeyboardHook(Game& g);
void RemoveKeyboardHook(Game& g);
// What the hook does with one byte from the keyboard.
void KeyboardHandler(Game& g, uint8_t code);
// Releases the keyboard and ends the program (as ProgramExit{kFatalStop}).
[[noreturn]] void FatalStop(Game& g);
void WaitForKey(Game& g, int k);
void WaitForKeyRelease(Game& g, int k);
inline bool KeyHeld(const Game& g, int code) { return g.keyState[code] != 0; }

}  // namespace runeward
