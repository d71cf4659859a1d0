#pragma once
// Recording a session as an input script: what the player did, at the points of the
// game at which it happened, so that playing the script (--script) repeats the session.
//
// The points are counted in displayed frames: an input taken after frame F is written
// as "frames N" (N frames after the previous input) and the input itself. An input the
// game was blocked waiting for is written after "idle" instead, since the game stands
// still while it waits. For this to line up, the host hands input to the game only at
// the first poll after a displayed frame, or at a poll in which the game is blocked.

#include <array>
#include <cstdint>
#include <string>

namespace runeward {

class InputRecorder {
 public:
  // The seed the session's random generator was given.
  explicit InputRecorder(double seed);

  // The host is about to hand the input of one poll to the game.
  void BeginPoll(int64_t framesShown, bool blocked);
  // One raw byte that went to the keyboard hook. Only changes of a key's state are
  // written: the hook marks a key held on its make code and clears it on its break code,
  // so a repeated make code, or a 0xE0 prefix, changes nothing.
  void KeyByte(uint8_t code);
  // Characters that went to the typed-character input. A key without a character (the
  // two-character form that starts with code 0) cannot be written in a script and is
  // left out, with a comment.
  void Typed(const std::string& characters);

  // The player closed the window: the session ends there, not by the game's own stop.
  void WindowClosed() { windowClosed_ = true; }

  // The script: the seed, every input, and the frames from the last input to the end.
  // When the game stopped by itself (Escape in the selector, a saved high-score name, an
  // error), the script ends with "idle": the stop may come at a later poll than the last
  // input, even in the same frame, and a replay must play on to it instead of ending
  // with script-end at that poll. A session the window's closing ended gets no "idle".
  std::string Script(int64_t framesShownAtEnd, bool gameStopped = false) const;

 private:
  void BeforeInput();

  std::string text_;
  bool started_ = false;
  int64_t lastInputFrame_ = 0;
  int64_t pollFrame_ = 0;
  bool pollBlocked_ = false;
  int64_t poll_ = 0;           // polls begun
  int64_t lastInputPoll_ = -1;
  std::array<bool, 128> held_{};
  bool windowClosed_ = false;
};

// A seed for a recorded session that was given none: the whole seconds since midnight,
// the clock the game seeds itself from.
double ClockSeed();

// A double as the shortest text that reads back as the same value.
std::string SeedText(double seed);

}  // namespace runeward
