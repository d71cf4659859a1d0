#pragma once
// The PC keyboard's set-1 scan codes for the keys of a USB keyboard (SDL's scancodes are
// the USB HID usage numbers, so the windowed host looks its keys up here).

#include <cstdint>
#include <optional>
#include <string>

namespace runeward {

struct Set1Key {
  uint8_t code;   // make code; the break code is code | 0x80
  bool extended;  // sent after the 0xE0 prefix (the separate cursor block, right Ctrl, ...)
};

std::optional<Set1Key> Set1KeyOfUsbUsage(int usage);

// What a key going down types while the game reads typed characters, as the host's
// ReadTypedKey gives it: "\b", "\r", "\x1b" and "\t" for Backspace, Enter (either),
// Escape and Tab; the character for a key that types a printable one (character 32 to
// 126); for any other key with a set-1 code, two characters, 0 and its code, unless it
// is a modifier or Ctrl or Alt is held; else nothing ("").
std::string TypedOfKey(int usage, int character, bool ctrlOrAlt);

}  // namespace runeward
