#pragma once
// A host without a window: the screen, the colour table and the text screen live in
// memory, the clock is virtual and input comes from an input script (or, in tests, from
// direct calls).
//
// The virtual clock starts at 12:00:00 and moves only by the game's own waits: a delay
// unit costs 50 microseconds, and a displayed frame is shown no sooner than 1/70 s after
// the previous one. Without a script nothing can ever answer a game that waits for
// input, so such a wait ends the run as the end of a script does; so does a wait for
// keys while the script holds at a `type` (which waits for the keyboard hook to go).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/host.h"
#include "program/input_script.h"
#include "program/recorder.h"

namespace runeward {

class HeadlessHost : public Host {
 public:
  // The clock counts ticks of 1/140,000 s, in which both a delay unit (7 ticks) and a
  // frame of the 70 Hz display (2,000 ticks) are whole numbers.
  static constexpr int64_t kTicksPerSecond = 140000;
  static constexpr int64_t kTicksPerDelayUnit = 7;
  static constexpr int64_t kTicksPerFrame = 2000;
  static constexpr int64_t kStartTicks = 43200 * kTicksPerSecond;

  HeadlessHost() = default;
  // Plays the script's commands whenever the game polls its input.
  explicit HeadlessHost(std::unique_ptr<ScriptRunner> script);
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  void ShowFrame() override;
  // The display alternates between retrace and picture on every question, so a wait
  // for either state ends at the latest on the second call.
  bool InVerticalRetrace() override;
  std::string ReadTypedKey() override;
  void Poll(bool blocked) override;
  double SecondsSinceMidnight() override;
  void Delay(int64_t units) override;

  // For tests driving the host directly. A key goes down or up as its set-1 make or
  // break code; typed characters are queued only while no key sink is set (while the
  // keyboard hook is in place they never reach the game).
  void PressKey(int scanCode);
  void ReleaseKey(int scanCode);
  void TypeCharacters(const std::string& text);
  // The mouse: a pixel of the picture, and button 0 (left) or 1 (right) going down or up.
  void MovePointer(int x, int y);
  void SetButton(int button, bool down);

  // End the run (ProgramExit{kFrameLimit}) after this many displayed frames; 0 = never.
  int64_t maxFrames = 0;
  // Records the input the script gives the game (not owned), as a window's recorder does.
  InputRecorder* recorder = nullptr;

  int64_t clockTicks() const { return clock_; }
  ScriptRunner* script() { return script_.get(); }

 private:
  int64_t clock_ = kStartTicks;
  int64_t lastFrameTicks_ = -1;  // when the previous frame was shown; -1 before the first
  bool retrace_ = false;
  std::deque<char> typed_;
  std::unique_ptr<ScriptRunner> script_;
};

}  // namespace runeward
