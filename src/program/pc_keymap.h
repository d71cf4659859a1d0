#pragma once
// The PC keyboard's set-1 scan codes for the keys of a USB keyboard (SDL's scancodes are
// the USB HID usage numbers, so the windowed host looks its keys up here).

#include <cstdint>
#include <optional>

namespace runeward {

struct Set1Key {
  uint8_t code;   // make code; the break code is code | 0x80
  bool extended;  // sent after the 0xE0 prefix (the separate cursor block, right Ctrl, ...)
};

std::optional<Set1Key> Set1KeyOfUsbUsage(int usage);

}  // namespace runeward
