#include "program/gamepad.h"

#include <gtest/gtest.h>

#include <vector>

namespace runeward {
namespace {

using Codes = std::vector<uint8_t>;

uint8_t Break(uint8_t code) { return static_cast<uint8_t>(code | 0x80); }

TEST(Gamepad, ButtonsHoldTheGamesKeys) {
  struct Case {
    PadButton button;
    int code;
    const char* what;
  } cases[] = {
      {PadButton::kDpadUp, 72, "up"},         {PadButton::kDpadDown, 80, "down"},
      {PadButton::kDpadLeft, 75, "left"},     {PadButton::kDpadRight, 77, "right"},
      {PadButton::kA, 57, "strike (Space)"},  {PadButton::kB, 31, "shoot (S)"},
      {PadButton::kX, 50, "cast (M)"},        {PadButton::kY, 52, "wait (full stop)"},
      {PadButton::kStart, 28, "Enter"},       {PadButton::kBack, 1, "Escape"},
      {PadButton::kRightShoulder, 78, "fast on (keypad +)"},
      {PadButton::kLeftShoulder, 74, "fast off (keypad -)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScanCodeOfPadButton(c.button), c.code);
    PadKeys pad;
    EXPECT_EQ(pad.Button(c.button, true), Codes{static_cast<uint8_t>(c.code)});
    EXPECT_TRUE(pad.Holds(static_cast<uint8_t>(c.code)));
    // A second "down" without an "up" in between sends nothing.
    EXPECT_EQ(pad.Button(c.button, true), Codes{});
    EXPECT_EQ(pad.Button(c.button, false), Codes{Break(static_cast<uint8_t>(c.code))});
    EXPECT_EQ(pad.Button(c.button, false), Codes{});
  }
  for (PadButton unused : {PadButton::kGuide, PadButton::kLeftStick, PadButton::kRightStick}) {
    EXPECT_FALSE(ScanCodeOfPadButton(unused).has_value());
    PadKeys pad;
    EXPECT_EQ(pad.Button(unused, true), Codes{});
  }
}

TEST(Gamepad, StickPushedPastTheDeadZoneHoldsAnArrow) {
  PadKeys pad(40);  // presses at 13106, lets go below 9829
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 10000), Codes{});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 20000), Codes{77});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 32767), Codes{});
  // Back inside the dead zone but not yet near the centre: still held.
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 11000), Codes{});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 9000), Codes{Break(77)});
  // Straight across to the other side: one key lets go, the other goes down.
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 32767), Codes{77});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, -32768), (Codes{Break(77), 75}));
  // Up is negative y.
  EXPECT_EQ(pad.Axis(PadAxis::kLeftY, -20000), Codes{72});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftY, 20000), (Codes{Break(72), 80}));
  EXPECT_TRUE(pad.Holds(75));
  EXPECT_TRUE(pad.Holds(80));
}

TEST(Gamepad, AStickCrossingOverInsideTheBandLetsGo) {
  PadKeys pad(40);
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 20000), Codes{77});
  // Past the centre but not far enough to press left.
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, -11000), Codes{Break(77)});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, -11000), Codes{});
}

TEST(Gamepad, OtherAxesHoldNothing) {
  PadKeys pad;
  for (PadAxis axis : {PadAxis::kRightX, PadAxis::kRightY, PadAxis::kLeftTrigger,
                       PadAxis::kRightTrigger}) {
    EXPECT_EQ(pad.Axis(axis, 32767), Codes{});
    EXPECT_EQ(pad.Axis(axis, -32768), Codes{});
  }
}

TEST(Gamepad, DpadAndStickShareTheArrowKeys) {
  PadKeys pad;
  EXPECT_EQ(pad.Button(PadButton::kDpadRight, true), Codes{77});
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 30000), Codes{});
  // The d-pad lets go while the stick still holds right: the key stays down.
  EXPECT_EQ(pad.Button(PadButton::kDpadRight, false), Codes{});
  EXPECT_TRUE(pad.Holds(77));
  EXPECT_EQ(pad.Axis(PadAxis::kLeftX, 0), Codes{Break(77)});
}

TEST(Gamepad, APadPulledOutLetsGoOfEverything) {
  PadKeys pad;
  pad.Button(PadButton::kA, true);
  pad.Button(PadButton::kDpadUp, true);
  pad.Axis(PadAxis::kLeftY, -30000);  // up again, shared with the d-pad
  pad.Axis(PadAxis::kLeftX, 30000);
  EXPECT_EQ(pad.ReleaseAll(), (Codes{Break(57), Break(72), Break(77)}));
  EXPECT_FALSE(pad.Holds(72));
  EXPECT_EQ(pad.ReleaseAll(), Codes{});
  // The same pad plugged in again starts afresh.
  EXPECT_EQ(pad.Button(PadButton::kA, true), Codes{57});
}

}  // namespace
}  // namespace runeward
