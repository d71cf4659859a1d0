#include "program/pc_keymap.h"

#include <array>

namespace runeward {

namespace {

struct Entry {
  int usage;
  Set1Key key;
};

// USB HID keyboard usages (page 7) and their set-1 make codes.
constexpr Entry kKeys[] = {
    // Letters a..z (usages 4..29).
    {4, {0x1E, false}}, {5, {0x30, false}}, {6, {0x2E, false}}, {7, {0x20, false}},
    {8, {0x12, false}}, {9, {0x21, false}}, {10, {0x22, false}}, {11, {0x23, false}},
    {12, {0x17, false}}, {13, {0x24, false}}, {14, {0x25, false}}, {15, {0x26, false}},
    {16, {0x32, false}}, {17, {0x31, false}}, {18, {0x18, false}}, {19, {0x19, false}},
    {20, {0x10, false}}, {21, {0x13, false}}, {22, {0x1F, false}}, {23, {0x14, false}},
    {24, {0x16, false}}, {25, {0x2F, false}}, {26, {0x11, false}}, {27, {0x2D, false}},
    {28, {0x15, false}}, {29, {0x2C, false}},
    // Digits 1..9, 0 (usages 30..39).
    {30, {0x02, false}}, {31, {0x03, false}}, {32, {0x04, false}}, {33, {0x05, false}},
    {34, {0x06, false}}, {35, {0x07, false}}, {36, {0x08, false}}, {37, {0x09, false}},
    {38, {0x0A, false}}, {39, {0x0B, false}},
    {40, {0x1C, false}},  // Enter
    {41, {0x01, false}},  // Escape
    {42, {0x0E, false}},  // Backspace
    {43, {0x0F, false}},  // Tab
    {44, {0x39, false}},  // Space
    {45, {0x0C, false}},  // -
    {46, {0x0D, false}},  // =
    {47, {0x1A, false}},  // [
    {48, {0x1B, false}},  // ]
    {49, {0x2B, false}},  // backslash
    {50, {0x2B, false}},  // the key beside Enter on international keyboards
    {51, {0x27, false}},  // ;
    {52, {0x28, false}},  // '
    {53, {0x29, false}},  // `
    {54, {0x33, false}},  // ,
    {55, {0x34, false}},  // .
    {56, {0x35, false}},  // /
    {57, {0x3A, false}},  // Caps Lock
    // F1..F10, F11, F12.
    {58, {0x3B, false}}, {59, {0x3C, false}}, {60, {0x3D, false}}, {61, {0x3E, false}},
    {62, {0x3F, false}}, {63, {0x40, false}}, {64, {0x41, false}}, {65, {0x42, false}},
    {66, {0x43, false}}, {67, {0x44, false}}, {68, {0x57, false}}, {69, {0x58, false}},
    {70, {0x37, true}},   // Print Screen
    {71, {0x46, false}},  // Scroll Lock
    {72, {0x45, false}},  // Pause
    {73, {0x52, true}},   // Insert
    {74, {0x47, true}},   // Home
    {75, {0x49, true}},   // Page Up
    {76, {0x53, true}},   // Delete
    {77, {0x4F, true}},   // End
    {78, {0x51, true}},   // Page Down
    {79, {0x4D, true}},   // Right
    {80, {0x4B, true}},   // Left
    {81, {0x50, true}},   // Down
    {82, {0x48, true}},   // Up
    {83, {0x45, false}},  // Num Lock
    {84, {0x35, true}},   // keypad /
    {85, {0x37, false}},  // keypad *
    {86, {0x4A, false}},  // keypad -
    {87, {0x4E, false}},  // keypad +
    {88, {0x1C, true}},   // keypad Enter
    // Keypad 1..9, 0, and the keypad's full stop.
    {89, {0x4F, false}}, {90, {0x50, false}}, {91, {0x51, false}}, {92, {0x4B, false}},
    {93, {0x4C, false}}, {94, {0x4D, false}}, {95, {0x47, false}}, {96, {0x48, false}},
    {97, {0x49, false}}, {98, {0x52, false}}, {99, {0x53, false}},
    {100, {0x56, false}},  // the extra key left of Z on international keyboards
    {101, {0x5D, true}},   // Menu
    {224, {0x1D, false}},  // left Ctrl
    {225, {0x2A, false}},  // left Shift
    {226, {0x38, false}},  // left Alt
    {227, {0x5B, true}},   // left GUI
    {228, {0x1D, true}},   // right Ctrl
    {229, {0x36, false}},  // right Shift
    {230, {0x38, true}},   // right Alt
    {231, {0x5C, true}},   // right GUI
};

constexpr auto kTable = [] {
  std::array<Set1Key, 256> table{};
  for (const Entry& e : kKeys) table[e.usage] = e.key;
  return table;
}();

}  // namespace

std::optional<Set1Key> Set1KeyOfUsbUsage(int usage) {
  if (usage < 0 || usage >= static_cast<int>(kTable.size()) || kTable[usage].code == 0) {
    return std::nullopt;
  }
  return kTable[usage];
}

std::string TypedOfKey(int usage, int character, bool ctrlOrAlt) {
  switch (usage) {
    case 42: return "\b";    // Backspace
    case 40:                 // Enter
    case 88: return "\r";    // keypad Enter
    case 41: return "\x1b";  // Escape
    case 43: return "\t";    // Tab
    default: break;
  }
  if (character >= 32 && character < 127) return std::string(1, static_cast<char>(character));
  const bool modifier = usage >= 224 && usage <= 231;  // Ctrl, Shift, Alt and GUI, left and right
  const std::optional<Set1Key> pc = Set1KeyOfUsbUsage(usage);
  if (!pc || ctrlOrAlt || modifier) return "";
  // A key without a character: two characters, the first of code 0.
  return std::string{'\0', static_cast<char>(pc->code)};
}

}  // namespace runeward
