#pragma once
// A game controller plays the part of the keyboard: its buttons and its left stick hold
// down the keys the game knows. The d-pad and the left stick are the arrow keys, the
// face buttons strike, shoot, cast and wait, Start is Enter, Back is Escape, and the
// shoulder buttons switch the fast animation on (right) and off (left).
//
// This is the controller as the game sees it, without the window system: PadKeys turns
// button and stick changes into set-1 make and break codes, which the host sends the
// way it sends the keyboard's.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace runeward {

// The buttons of a controller in the usual layout (A is the lower face button).
enum class PadButton {
  kA, kB, kX, kY,
  kBack, kGuide, kStart,
  kLeftStick, kRightStick,
  kLeftShoulder, kRightShoulder,
  kDpadUp, kDpadDown, kDpadLeft, kDpadRight,
};
inline constexpr int kPadButtonCount = 15;

enum class PadAxis { kLeftX, kLeftY, kRightX, kRightY, kLeftTrigger, kRightTrigger };

// The key a button holds down: its set-1 make code, or nothing for an unused button.
std::optional<uint8_t> ScanCodeOfPadButton(PadButton button);

// Stick positions run from -32768 to 32767, y growing downwards.
inline constexpr int kStickTravel = 32767;

class PadKeys {
 public:
  // deadZonePercent: how far the stick must be pushed before it holds an arrow key. It is
  // let go again only when the stick comes back to three quarters of that, so that a
  // stick resting near the edge does not rattle the key.
  explicit PadKeys(int deadZonePercent = 40);

  // The codes to send for a button going down or up: nothing when the key was already
  // held by another input of this pad (or is still held by one when this one lets go).
  std::vector<uint8_t> Button(PadButton button, bool down);
  // The codes to send for a new stick position. Only the left stick and only its two
  // axes count.
  std::vector<uint8_t> Axis(PadAxis axis, int value);
  // Break codes for every key this pad holds (the pad was pulled out).
  std::vector<uint8_t> ReleaseAll();

  bool Holds(uint8_t code) const { return holders_[code & 0x7F] > 0; }

 private:
  void Hold(uint8_t code, bool down, std::vector<uint8_t>& out);

  int pressAt_;    // stick travel that presses an arrow key
  int releaseAt_;  // stick travel below which it lets go
  std::array<bool, kPadButtonCount> buttonDown_{};
  std::array<int, 2> stickDirection_{};  // -1, 0, +1 on the x and y axis
  std::array<int, 128> holders_{};       // how many inputs of this pad hold each key
};

}  // namespace runeward
