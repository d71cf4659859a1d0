#pragma once
// The host of the browser page: the picture goes into the page's canvas, keys come from
// the page's keyboard events (by their physical key), time is the browser's.
//
// The game's loops stay as they are: the build uses Asyncify, and the host gives the
// browser its turn (emscripten_sleep unwinds to the event loop and back) whenever it
// shows a frame or waits, so the page stays alive and the frame pacing settles as in a
// window.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "program/gamepad.h"
#include "program/recorder.h"
#include "platform/host.h"
#include "hosts/web/web_display.h"

namespace runeward {

class WebHost final : public Host {
 public:
  WebHost();

  void ShowFrame() override;
  bool InVerticalRetrace() override;
  void SetTextMode() override;
  void PrintTextLine(int row, int column, int colour, const std::string& text) override;
  std::string ReadTypedKey() override;
  void Poll(bool blocked) override;
  double SecondsSinceMidnight() override;
  void Delay(int64_t units) override;
  // The page's keyboard types: the map editor gets its characters.
  bool TypesText() const override { return true; }

  // The picture on the page now, changed or not.
  void ShowNow() { display_.Show(*this, true); }

  // True when the game's last poll found it waiting for input that had not come.
  bool waitingForInput() const { return waiting_; }

  // One key event of the page: its USB HID usage (the page maps KeyboardEvent.code to
  // it), down or up, the character it types (0 for none) and whether Ctrl or Alt is
  // held. Public for the tests of the key handling.
  void HandleKey(int usage, bool down, int character, bool ctrlOrAlt);

  // The controllers of the Gamepad API, in the standard layout: buttons is a bit for each
  // of the standard buttons (bit 0 the lower face button, ...), x and y the left stick
  // from -1 to 1. A pad gone (connected false) lets go of every key it held.
  void HandlePad(int index, bool connected, uint32_t buttons, double x, double y);

  static constexpr int kPads = 4;

  // Records the player's input (not owned; none: nothing is recorded). While it records,
  // input is taken only where a replay finds the same point again: at the first poll
  // after a shown frame, or while the game is blocked.
  InputRecorder* recorder = nullptr;

 private:
  // Sleeps for at least ms milliseconds, letting the browser run meanwhile.
  void Sleep(double ms);
  // Takes the page's queued keys, pointer events and controllers.
  void TakeInput();
  void HandlePointer(int event);
  // A code for the keyboard hook, or Start as the Enter of a typed name.
  void DeliverPadCode(uint8_t code);
  // One byte for the keyboard hook, and one typed key for ReadTypedKey, as recorded.
  void SendKeyByte(uint8_t code);
  void QueueTyped(const std::string& key);

  WebDisplay display_;
  double start_ = 0;         // the browser's clock when the host was made, in ms
  double lastFrame_ = 0;     // when the previous frame was shown
  double lastYield_ = 0;     // when the browser last had its turn
  double delayOwed_ = 0;     // delay units not slept yet, in ms
  bool waiting_ = false;
  int64_t lastInputFrame_ = -1;  // the frame after which input was last taken
  std::deque<std::string> typed_;
  struct Pad {
    PadKeys keys;
    uint32_t buttons = 0;
  };
  std::array<std::optional<Pad>, kPads> pads_;
};

}  // namespace runeward
