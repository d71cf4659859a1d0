#pragma once
// A host without a window: the screen, the colour table and the text screen live in
// memory, the clock is virtual and input comes from an input script.

#include <deque>
#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/input_script.h"

namespace runeward {

class HeadlessHost : public Host {
 public:
  HeadlessHost() = default;
  // Plays the script's commands whenever the game polls its input.
  explicit HeadlessHost(std::unique_ptr<ScriptRunner> script);

  void ShowFrame() override;
  bool InVerticalRetrace() override;
  std::string ReadTypedKey() override;
  void Poll(bool blocked) override;
  double SecondsSinceMidnight() override { return clock_; }
  void Delay(int64_t units) override;

  // For tests driving the host directly.
  void PressKey(int scanCode);
  void ReleaseKey(int scanCode);
  void TypeCharacters(const std::string& text);
  // End the run (ProgramExit{kFrameLimit}) after this many displayed frames; 0 = never.
  int64_t maxFrames = 0;

 private:
  double clock_ = 43200.0;
  double lastFrameTime_ = -1.0;
  std::deque<char> typed_;
  std::unique_ptr<ScriptRunner> script_;
};

}  // namespace runeward
