#pragma once
// The host of the browser page: the picture goes into the page's canvas, keys come from
// the page's keyboard events (by their physical key), time is the browser's.
//
// The game's loops stay as they are: the build uses Asyncify, and the host gives the
// browser its turn (emscripten_sleep unwinds to the event loop and back) whenever it
// shows a frame or waits, so the page stays alive and the frame pacing settles as in a
// window.

#include <cstdint>
#include <deque>
#include <string>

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

  // The picture on the page now, changed or not.
  void ShowNow() { display_.Show(*this, true); }

  // True when the game's last poll found it waiting for input that had not come.
  bool waitingForInput() const { return waiting_; }

  // One key event of the page: its USB HID usage (the page maps KeyboardEvent.code to
  // it), down or up, the character it types (0 for none) and whether Ctrl or Alt is
  // held. Public for the tests of the key handling.
  void HandleKey(int usage, bool down, int character, bool ctrlOrAlt);

 private:
  // Sleeps for at least ms milliseconds, letting the browser run meanwhile.
  void Sleep(double ms);

  WebDisplay display_;
  double start_ = 0;         // the browser's clock when the host was made, in ms
  double lastFrame_ = 0;     // when the previous frame was shown
  double lastYield_ = 0;     // when the browser last had its turn
  double delayOwed_ = 0;     // delay units not slept yet, in ms
  bool waiting_ = false;
  std::deque<std::string> typed_;
};

}  // namespace runeward
