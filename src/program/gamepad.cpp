/*
 * Turns gamepad events into keyboard scan codes: the plain code for a press, the code with 0x80
 * set for a release. Button and Axis drop events that change nothing and pass the rest to Hold,
 * which counts how many controls hold each key. So the D-pad and the stick can share an arrow key
 * without one letting go of it for the other.
 */
#include "program/gamepad.h"

#include <algorithm>

namespace runeward {

namespace {

constexpr uint8_t kEsc = 1, kEnter = 28, kS = 31, kM = 50, kPeriod = 52, kSpace = 57,
                  kUp = 72, kKpMinus = 74, kLeft = 75, kRight = 77, kKpPlus = 78, kDown = 80;

}  // namespace

std::optional<uint8_t> ScanCodeOfPadButton(PadButton button) {
  switch (button) {
    case PadButton::kA: return kSpace;     // strike
    case PadButton::kB: return kS;         // shoot
    case PadButton::kX: return kM;         // cast a barrier
    case PadButton::kY: return kPeriod;    // wait a turn
    case PadButton::kStart: return kEnter;
    case PadButton::kBack: return kEsc;
    case PadButton::kLeftShoulder: return kKpMinus;   // fast animation off
    case PadButton::kRightShoulder: return kKpPlus;   // fast animation on
    case PadButton::kDpadUp: return kUp;
    case PadButton::kDpadDown: return kDown;
    case PadButton::kDpadLeft: return kLeft;
    case PadButton::kDpadRight: return kRight;
    case PadButton::kGuide:
    case PadButton::kLeftStick:
    case PadButton::kRightStick:
      return std::nullopt;
  }
  return std::nullopt;
}

PadKeys::PadKeys(int deadZonePercent) {
  int percent = std::clamp(deadZonePercent, 1, 99);
  pressAt_ = kStickTravel * percent / 100;
  // Letting go needs a smaller value than pressing, so a stick trembling at the edge does not
  // repeat the key. With pressAt_ at 1000, releaseAt_ is 750: a push to 1000 presses, 900 still
  // holds, and 700 releases.
  releaseAt_ = pressAt_ * 3 / 4;
}

void PadKeys::Hold(uint8_t code, bool down, std::vector<uint8_t>& out) {
  int& holders = holders_[code & 0x7F];
  if (down) {
    // Only the first holder sends the press and only the last one the release: with D-pad left and
    // stick left both held, letting go of one sends nothing.
    if (holders++ == 0) out.push_back(code);
  } else if (holders > 0) {
    if (--holders == 0) out.push_back(static_cast<uint8_t>(code | 0x80));
  }
}

std::vector<uint8_t> PadKeys::Button(PadButton button, bool down) {
  std::vector<uint8_t> out;
  int index = static_cast<int>(button);
  if (index < 0 || index >= kPadButtonCount || buttonDown_[index] == down) return out;
  buttonDown_[index] = down;
  if (auto code = ScanCodeOfPadButton(button)) Hold(*code, down, out);
  return out;
}

std::vector<uint8_t> PadKeys::Axis(PadAxis axis, int value) {
  std::vector<uint8_t> out;
  if (axis != PadAxis::kLeftX && axis != PadAxis::kLeftY) return out;
  const int which = axis == PadAxis::kLeftX ? 0 : 1;
  const uint8_t negative = which == 0 ? kLeft : kUp;
  const uint8_t positive = which == 0 ? kRight : kDown;

  int& direction = stickDirection_[which];
  // A value between the two thresholds on the held side matches no case below and keeps the
  // direction.
  int wanted = direction;
  if (value >= pressAt_) {
    wanted = 1;
  } else if (value <= -pressAt_) {
    wanted = -1;
  } else if (value < releaseAt_ && value > -releaseAt_) {
    wanted = 0;
  } else if ((direction > 0 && value < 0) || (direction < 0 && value > 0)) {
    wanted = 0;  // crossed over, but not far enough to press the other way
  }
  if (wanted == direction) return out;
  // The old key goes up before the new one goes down, so a jump from full right to full left gives
  // both codes in one call, in that order.
  if (direction != 0) Hold(direction > 0 ? positive : negative, false, out);
  if (wanted != 0) Hold(wanted > 0 ? positive : negative, true, out);
  direction = wanted;
  return out;
}

std::vector<uint8_t> PadKeys::ReleaseAll() {
  std::vector<uint8_t> out;
  for (int code = 0; code < 128; ++code) {
    // One release is sent for a key, however many controls hold it.
    if (holders_[code] > 0) out.push_back(static_cast<uint8_t>(code | 0x80));
  }
  // With all state cleared, the later release of a button that is still held changes nothing and
  // is dropped by Button, while a stick still pushed presses its key again at its next Axis value.
  holders_ = {};
  buttonDown_ = {};
  stickDirection_ = {};
  return out;
}

}  // namespace runeward
