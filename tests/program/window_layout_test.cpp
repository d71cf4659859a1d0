/*
 * Checks two pure mappings: from a USB key usage to a set 1 scan code with its extended flag, and
 * from a window size to the rectangle the 320x200 picture fills. Both are table-driven, with the
 * inputs that have no answer tested apart.
 */
#include <gtest/gtest.h>

#include "program/frame_layout.h"
#include "program/pc_keymap.h"

namespace runeward {
namespace {

TEST(PcKeymap, UsbUsagesGiveSet1Codes) {
  // USB HID usage numbers, as SDL's scancodes carry them.
  struct Case {
    int usage;
    int code;
    // Tells apart keys that share a code: cursor up and keypad 8 are both 72, and only the cursor
    // key is extended.
    bool extended;
    const char* key;
  } cases[] = {
      {41, 1, false, "Escape"},       {40, 28, false, "Enter"},
      {44, 57, false, "Space"},       {55, 52, false, "full stop"},
      {22, 31, false, "S"},           {16, 50, false, "M"},
      {6, 46, false, "C"},            {4, 30, false, "A"},
      {30, 2, false, "digit 1"},      {39, 11, false, "digit 0"},
      {82, 72, true, "cursor up"},    {81, 80, true, "cursor down"},
      {80, 75, true, "cursor left"},  {79, 77, true, "cursor right"},
      {96, 72, false, "keypad 8"},    {90, 80, false, "keypad 2"},
      {92, 75, false, "keypad 4"},    {94, 77, false, "keypad 6"},
      {87, 78, false, "keypad plus"}, {86, 74, false, "keypad minus"},
      {58, 59, false, "F1"},          {67, 68, false, "F10"},
      {68, 87, false, "F11"},         {69, 88, false, "F12"},
      {88, 28, true, "keypad Enter"}, {228, 29, true, "right Ctrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto key = Set1KeyOfUsbUsage(c.usage);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->code, c.code);
    EXPECT_EQ(key->extended, c.extended);
  }
}

TEST(PcKeymap, UnknownUsagesHaveNoCode) {
  // -1, 256 and 1000 do not fit a byte, so the lookup has to cope with numbers outside that range
  // too.
  for (int usage : {-1, 0, 1, 2, 3, 130, 255, 256, 1000}) {
    EXPECT_FALSE(Set1KeyOfUsbUsage(usage).has_value()) << usage;
  }
}

TEST(FrameLayout, AspectCorrectionAndWholeNumberScaling) {
  struct Case {
    const char* name;
    int windowW, windowH;
    // The first flag is aspect correction, the second whole-number scaling; {} leaves both on.
    LayoutOptions options;
    // Left, top, width, height, with the picture centred. For 1000x500 the corrected 320x240 fits
    // twice as 640x480, leaving (1000 - 640) / 2 = 180 and (500 - 480) / 2 = 10.
    Rect expected;
  } cases[] = {
      {"exact 3x of 4:3", 960, 720, {}, {0, 0, 960, 720}},
      {"wider window, letterboxed at 2x", 1000, 500, {}, {180, 10, 640, 480}},
      {"full HD: 4x", 1920, 1080, {}, {320, 60, 1280, 960}},
      {"no aspect correction: 320x200 at 5x", 1920, 1080, {false, true}, {160, 40, 1600, 1000}},
      {"no whole-number scaling: fills the height", 1920, 1080, {true, false}, {240, 0, 1440, 1080}},
      {"smaller than 1x: fits, keeping 4:3", 160, 240, {}, {0, 60, 160, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FrameLayout(c.windowW, c.windowH, 320, 200, c.options), c.expected);
  }
}

TEST(FrameLayout, EmptyWindowGivesNothing) {
  EXPECT_EQ(FrameLayout(0, 600, 320, 200), Rect{});
}

}  // namespace
}  // namespace runeward
