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
// Pointer events over the picture, for the map editor: -1 none; else the kind in bits
// 0-1 (0 a move to x, y; 1 a button; 2 the wheel), for a move x + 1 in bits 4-12 and
// y + 1 in bits 13-21, for a button bit 2 down and bit 3 the right one, for the wheel
// its steps (up positive) + 1024 in bits 4-15.
EM_JS(int, runeward_page_next_pointer, (), { return Module.page.nextPointer(); });
// Resolves when the page has input for the game, or after ms milliseconds.
EM_ASYNC_JS(void, runeward_page_wait_for_input, (double ms), {
  await Module.page.waitForInput(ms);
});
// The controllers: for each of WebHost::kPads, whether it is there, its buttons as bits,
// and its left stick's x and y, four numbers each. 0 while the page has seen none.
EM_JS(int, runeward_page_pads, (double* out), { return Module.page.readPads(out >> 3); });

namespace runeward {

namespace {

constexpr double kFramePeriodMs = 1000.0 / 70;
// The browser's timers fire no sooner than this after a chain of timers.
constexpr double kShortestSleepMs = 4;
// A game that polls without waiting gets the browser its turn at least this often.
constexpr double kLongestBusyMs = 50;
// A game blocked on input sleeps until the page has input for it, but no longer than
// this, so that it still looks round now and then.
constexpr double kLongestWaitMs = 1000;

// The standard layout's buttons, in the Gamepad API's order.
constexpr std::optional<PadButton> kStandardButtons[] = {
    PadButton::kA, PadButton::kB, PadButton::kX, PadButton::kY,
    PadButton::kLeftShoulder, PadButton::kRightShoulder, std::nullopt, std::nullopt,
    PadButton::kBack, PadButton::kStart, PadButton::kLeftStick, PadButton::kRightStick,
    PadButton::kDpadUp, PadButton::kDpadDown, PadButton::kDpadLeft, PadButton::kDpadRight,
    PadButton::kGuide,
};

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
    runeward_page_wait_for_input(kLongestWaitMs);
    lastYield_ = emscripten_get_now();
  } else if (emscripten_get_now() - lastYield_ > kLongestBusyMs) {
    Sleep(0);
  }
  if (recorder && !blocked && framesShown == lastInputFrame_) return;
  lastInputFrame_ = framesShown;
  if (recorder) recorder->BeginPoll(framesShown, blocked);
  TakeInput();
}

void WebHost::TakeInput() {
  for (int event; (event = runeward_page_next_key()) >= 0;) {
    HandleKey(event & 0xFF, (event >> 8) & 1, (event >> 9) & 0x7F, (event >> 16) & 1);
    waiting_ = false;
  }
  for (int event; (event = runeward_page_next_pointer()) >= 0;) {
    HandlePointer(event);
    waiting_ = false;
  }
  std::array<double, 4 * kPads> pads{};
  if (runeward_page_pads(pads.data())) {
    for (int i = 0; i < kPads; ++i) {
      const double* pad = &pads[4 * i];
      HandlePad(i, pad[0] != 0, static_cast<uint32_t>(pad[1]), pad[2], pad[3]);
    }
  }
}

void WebHost::HandlePointer(int event) {
  switch (event & 3) {
    case 0:
      pointer.x = ((event >> 4) & 0x1FF) - 1;
      pointer.y = ((event >> 13) & 0x1FF) - 1;
      break;
    case 1: pointer.SetButton((event >> 3) & 1, (event >> 2) & 1); break;
    case 2: pointer.wheel += ((event >> 4) & 0xFFF) - 1024; break;
    default: break;
  }
}

void WebHost::SendKeyByte(uint8_t code) {
  if (recorder) recorder->KeyByte(code);
  DeliverKey(code);
}

void WebHost::QueueTyped(const std::string& key) {
  if (recorder) recorder->Typed(key);
  typed_.push_back(key);
}

void WebHost::DeliverPadCode(uint8_t code) {
  waiting_ = false;
  if (HasKeySink()) {
    SendKeyByte(code);
  } else if (code == 28) {
    QueueTyped("\r");  // Start ends the name entry of the high-score table
  }
}

void WebHost::HandlePad(int index, bool connected, uint32_t buttons, double x, double y) {
  if (index < 0 || index >= kPads) return;
  std::optional<Pad>& pad = pads_[index];
  if (!connected) {
    if (pad) {
      for (uint8_t code : pad->keys.ReleaseAll()) DeliverPadCode(code);
      pad.reset();
    }
    return;
  }
  if (!pad) pad.emplace();
  const uint32_t changed = buttons ^ pad->buttons;
  pad->buttons = buttons;
  for (int bit = 0; bit < static_cast<int>(std::size(kStandardButtons)); ++bit) {
    if (!kStandardButtons[bit] || !((changed >> bit) & 1)) continue;
    for (uint8_t code : pad->keys.Button(*kStandardButtons[bit], (buttons >> bit) & 1)) {
      DeliverPadCode(code);
    }
  }
  const auto travel = [](double v) { return static_cast<int>(std::clamp(v, -1.0, 1.0) * kStickTravel); };
  for (uint8_t code : pad->keys.Axis(PadAxis::kLeftX, travel(x))) DeliverPadCode(code);
  for (uint8_t code : pad->keys.Axis(PadAxis::kLeftY, travel(y))) DeliverPadCode(code);
}

void WebHost::HandleKey(int usage, bool down, int character, bool ctrlOrAlt) {
  const std::optional<Set1Key> pc = Set1KeyOfUsbUsage(usage);
  if (HasKeySink()) {
    if (down && editorInput && character >= 32 && character < 127) {
      typedWhileHooked += static_cast<char>(character);
    }
    if (!pc) return;
    if (pc->extended) SendKeyByte(0xE0);
    SendKeyByte(down ? pc->code : static_cast<uint8_t>(pc->code | 0x80));
    return;
  }
  if (!down) return;
  const std::string typed = TypedOfKey(usage, character, ctrlOrAlt);
  if (!typed.empty()) QueueTyped(typed);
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
