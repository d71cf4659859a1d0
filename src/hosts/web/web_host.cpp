#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/clock.h"
#include "program/pc_keymap.h"

// The page queues its key events; the host takes them when the game polls. -1: none;
// else the USB usage in bits 0-7, bit 8 down, the typed character in bits 9-15 and bit 16
// set while Ctrl or Alt is held.
EM_JS(int, runeward_page_next_key, (), { return Module.page.nextKey(); });

namespace runeward {

namespace {

constexpr double kFramePeriodMs = 1000.0 / 70;
// The browser's timers fire no sooner than this after a chain of timers.
constexpr double kShortestSleepMs = 4;
// A game that polls without waiting gets the browser its turn at least this often.
constexpr double kLongestBusyMs = 50;
// A game blocked on input checks for keys this often.
constexpr double kBlockedPollMs = 10;

}  // namespace

WebHost::WebHost() {
  start_ = emscripten_get_now();
  lastFrame_ = start_;
  lastYield_ = start_;
  display_.Show(*this, true);
}

void WebHost::Sleep(double ms) {
  emscripten_sleep(static_cast<unsigned>(std::max(0.0, ms)));
  lastYield_ = emscripten_get_now();
}

void WebHost::ShowFrame() {
  // The emulated display shows a new frame at most 70 times a second.
  display_.Show(*this);
  const double due = lastFrame_ + kFramePeriodMs;
  const double now = emscripten_get_now();
  // Every frame gives the browser its turn, so that it can put the canvas on screen.
  Sleep(due - now);
  lastFrame_ = now < due ? due : now;
  ++framesShown;
  Poll(false);
}

bool WebHost::InVerticalRetrace() {
  // The retrace is the last twelfth of every display period. A game waiting for it
  // sleeps until it comes rather than spinning.
  const double phase = std::fmod(emscripten_get_now() - start_, kFramePeriodMs);
  const double retraceStart = kFramePeriodMs * 11 / 12;
  if (phase > retraceStart) return true;
  if (retraceStart - phase >= 1) Sleep(retraceStart - phase);
  return false;
}

void WebHost::SetTextMode() {
  Host::SetTextMode();
  display_.Show(*this);
}

void WebHost::PrintTextLine(int row, int column, int colour, const std::string& text) {
  Host::PrintTextLine(row, column, colour, text);
  display_.Show(*this);
}

std::string WebHost::ReadTypedKey() {
  if (HasKeySink() || typed_.empty()) return "";
  std::string key = typed_.front();
  typed_.pop_front();
  return key;
}

void WebHost::Poll(bool blocked) {
  // Waiting, as the page sees it while the host sleeps: blocked, and no key given to the
  // game since it found itself blocked.
  waiting_ = blocked;
  if (blocked) {
    display_.Show(*this);
    Sleep(kBlockedPollMs);
  } else if (emscripten_get_now() - lastYield_ > kLongestBusyMs) {
    Sleep(0);
  }
  for (int event; (event = runeward_page_next_key()) >= 0;) {
    HandleKey(event & 0xFF, (event >> 8) & 1, (event >> 9) & 0x7F, (event >> 16) & 1);
    waiting_ = false;
  }
}

void WebHost::HandleKey(int usage, bool down, int character, bool ctrlOrAlt) {
  const std::optional<Set1Key> pc = Set1KeyOfUsbUsage(usage);
  if (HasKeySink()) {
    if (!pc) return;
    if (pc->extended) DeliverKey(0xE0);
    DeliverKey(down ? pc->code : static_cast<uint8_t>(pc->code | 0x80));
    return;
  }
  if (!down) return;
  const std::string typed = TypedOfKey(usage, character, ctrlOrAlt);
  if (!typed.empty()) typed_.push_back(typed);
}

double WebHost::SecondsSinceMidnight() { return LocalSecondsSinceMidnight(); }

void WebHost::Delay(int64_t units) {
  // A browser cannot sleep for 50 microseconds: the units are owed until they add up to
  // a sleep the browser can do, and a sleep that ran long is paid back by later units.
  if (units <= 0) return;
  delayOwed_ += static_cast<double>(units) * 0.05;
  if (delayOwed_ < kShortestSleepMs) return;
  const double before = emscripten_get_now();
  Sleep(delayOwed_);
  delayOwed_ -= emscripten_get_now() - before;
  delayOwed_ = std::max(delayOwed_, -kShortestSleepMs);
}

}  // namespace runeward
