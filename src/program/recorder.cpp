/*
 * Builds the script text as input arrives. BeginPoll only remembers the frame and whether the game
 * is blocked; the first input of that poll makes BeforeInput write the pause since the previous
 * input, so polls without input leave no trace. KeyByte and Typed then add their own line, and
 * Script closes a copy of the text with the remaining frames.
 */
#include "program/recorder.h"

#include <charconv>
#include <ctime>

#include "program/input_script.h"

namespace runeward {

std::string SeedText(double seed) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seed);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

double ClockSeed() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // 13:05:09 gives 46800 + 300 + 9 = 47109.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

InputRecorder::InputRecorder(double seed) {
  text_ = "# A recorded Runeward session; play it again with: runeward --script FILE\n";
  text_ += "seed " + SeedText(seed) + "\n";
}

void InputRecorder::BeginPoll(int64_t framesShown, bool blocked) {
  if (!started_) {
    // A script begins with the first poll of the game, so its frames count from there.
    started_ = true;
    lastInputFrame_ = framesShown;
  }
  ++poll_;
  pollFrame_ = framesShown;
  pollBlocked_ = blocked;
}

// Must run before an input line is added, and only for input that will be written. With the last
// input at frame 10 and this poll at frame 25 it writes "frames 15"; a second input of the same
// poll adds no pause.
void InputRecorder::BeforeInput() {
  if (!started_) BeginPoll(0, false);
  if (lastInputPoll_ == poll_) return;  // more input of the same poll
  if (pollBlocked_) {
    text_ += "idle\n";
  } else if (pollFrame_ > lastInputFrame_) {
    text_ += "frames " + std::to_string(pollFrame_ - lastInputFrame_) + "\n";
  }
  lastInputPoll_ = poll_;
  lastInputFrame_ = pollFrame_;
}

void InputRecorder::KeyByte(uint8_t code) {
  const int key = code & 0x7F;
  const bool down = (code & 0x80) == 0;
  // 0x1E presses key 0x1E and 0x9E releases it. The prefix 0xE0 reads as a release of key 0x60,
  // which is not held, so it ends here.
  if (held_[key] == down) return;
  BeforeInput();
  held_[key] = down;
  text_ += (down ? "press " : "release ") + KeyName(key) + "\n";
}

void InputRecorder::Typed(const std::string& characters) {
  if (characters.empty()) return;
  if (characters[0] == '\0') {
    BeforeInput();
    text_ += "# a key without a character (code " +
             std::to_string(characters.size() > 1 ? static_cast<uint8_t>(characters[1]) : 0) +
             ") was typed here\n";
    return;
  }
  std::string escaped;
  for (char c : characters) {
    switch (c) {
      case '\r': escaped += "\\n"; break;
      case '\b': escaped += "\\b"; break;
      case '\x1b': escaped += "\\e"; break;
      case '\\': escaped += "\\\\"; break;
      case '\n': break;  // a script line cannot hold one; no key types it
      default: escaped += c; break;
    }
  }
  if (escaped.empty()) return;
  BeforeInput();
  text_ += "type " + escaped + "\n";
}

std::string InputRecorder::Script(int64_t framesShownAtEnd, bool gameStopped) const {
  std::string script = text_;
  int64_t last = started_ ? lastInputFrame_ : 0;
  // The last input at frame 40 and an end at frame 100 give "frames 60".
  if (framesShownAtEnd > last) script += "frames " + std::to_string(framesShownAtEnd - last) + "\n";
  if (gameStopped && !windowClosed_) script += "# the game stopped by itself\nidle\n";
  return script;
}

}  // namespace runeward
