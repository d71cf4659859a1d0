#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/program_exit.h"

namespace runeward {
namespace {

using Ticks = int64_t;
constexpr Ticks kSecond = HeadlessHost::kTicksPerSecond;
constexpr Ticks kStart = 43200 * kSecond;

Ticks Frame() { return kSecond / 70; }
Ticks DelayUnits(Ticks units) { return units * kSecond / 20000; }  // 50 us each

std::unique_ptr<ScriptRunner> Script(const char* text) {
  return std::make_unique<ScriptRunner>(ParseScript(text));
}

ExitReason EndOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramExit& e) {
    return e.reason;
  }
  ADD_FAILURE() << "the run did not end";
  return ExitReason::kFatalStop;
}

TEST(HeadlessClockTest, StartsAtNoonAndMovesOnlyByDelays) {
  HeadlessHost host;
  EXPECT_EQ(host.SecondsSinceMidnight(), 43200.0);
  host.Delay(20000);  // one second of delay units
  EXPECT_EQ(host.SecondsSinceMidnight(), 43201.0);
  host.Delay(1);
  EXPECT_EQ(host.clockTicks(), kStart + kSecond + DelayUnits(1));
  host.Delay(0);
  host.Delay(-5);
  EXPECT_EQ(host.clockTicks(), kStart + kSecond + DelayUnits(1));
}

TEST(HeadlessClockTest, FramesAreShownAtMostSeventyASecond) {
  HeadlessHost host;
  host.ShowFrame();  // the first frame is shown at once
  EXPECT_EQ(host.clockTicks(), kStart);
  host.ShowFrame();
  host.ShowFrame();
  EXPECT_EQ(host.clockTicks(), kStart + 2 * Frame());
  EXPECT_EQ(host.framesShown, 3);
  EXPECT_NEAR(host.SecondsSinceMidnight(), 43200.0 + 2.0 / 70, 1e-9);
}

TEST(HeadlessClockTest, DelaysBeforeAFrameCountTowardsItsWait) {
  HeadlessHost host;
  host.ShowFrame();
  host.Delay(100);  // 5 ms: the frame still waits for the rest of its 1/70 s
  host.ShowFrame();
  EXPECT_EQ(host.clockTicks(), kStart + Frame());
  host.Delay(400);  // 20 ms, longer than a frame: no further wait
  host.ShowFrame();
  EXPECT_EQ(host.clockTicks(), kStart + Frame() + DelayUnits(400));
}

TEST(HeadlessClockTest, WrapsAtMidnight) {
  HeadlessHost host;
  host.Delay(43200LL * 20000 + 20000 * 5);  // twelve hours and five seconds
  EXPECT_EQ(host.SecondsSinceMidnight(), 5.0);
}

TEST(HeadlessHostTest, FrameLimitEndsTheRunAtTheLimitingFrame) {
  HeadlessHost host;
  host.maxFrames = 3;
  host.ShowFrame();
  host.ShowFrame();
  EXPECT_EQ(EndOf([&] { host.ShowFrame(); }), ExitReason::kFrameLimit);
  EXPECT_EQ(host.framesShown, 3);
}

TEST(HeadlessHostTest, WithoutAScriptABlockedPollEndsTheRun) {
  HeadlessHost host;
  host.Poll(false);
  host.ShowFrame();
  EXPECT_EQ(EndOf([&] { host.Poll(true); }), ExitReason::kScriptEnd);
}

TEST(HeadlessHostTest, KeysReachTheSinkAsMakeAndBreakCodes) {
  HeadlessHost host;
  std::vector<int> codes;
  host.PressKey(30);  // no sink: nothing to receive it
  host.SetKeySink([&](uint8_t code) { codes.push_back(code); });
  host.PressKey(72);
  host.ReleaseKey(72);
  EXPECT_EQ(codes, (std::vector<int>{72, 0xC8}));
}

TEST(HeadlessHostTest, TypedCharactersComeOneAtATimeOnlyWithoutASink) {
  HeadlessHost host;
  host.SetKeySink([](uint8_t) {});
  host.TypeCharacters("lost");  // typed while raw keys are taken: never seen
  EXPECT_EQ(host.ReadTypedKey(), "");
  host.SetKeySink(nullptr);
  EXPECT_EQ(host.ReadTypedKey(), "");
  host.TypeCharacters("Ab\r");
  EXPECT_EQ(host.ReadTypedKey(), "A");
  EXPECT_EQ(host.ReadTypedKey(), "b");
  EXPECT_EQ(host.ReadTypedKey(), "\r");
  EXPECT_EQ(host.ReadTypedKey(), "");
}

TEST(HeadlessHostTest, RetraceWaitsOfEitherKindEnd) {
  HeadlessHost host;
  for (bool wanted : {true, false, true, true, false, false}) {
    int calls = 0;
    while (host.InVerticalRetrace() != wanted) ASSERT_LT(++calls, 2);
  }
}

TEST(HeadlessHostTest, PlaysItsScriptAfterEveryFrame) {
  HeadlessHost host(Script("press S\nframes 2\nrelease S\ntype hi"));
  std::vector<int> codes;
  host.SetKeySink([&](uint8_t code) { codes.push_back(code); });
  host.ShowFrame();
  EXPECT_EQ(codes, std::vector<int>{31});
  host.ShowFrame();
  EXPECT_EQ(codes, std::vector<int>{31});
  host.ShowFrame();
  EXPECT_EQ(codes, (std::vector<int>{31, 31 | 0x80}));
  // type waits while the sink (the keyboard hook) is there.
  host.ShowFrame();
  EXPECT_EQ(host.script()->position(), 3u);
  host.SetKeySink(nullptr);
  host.Poll(true);
  EXPECT_EQ(host.ReadTypedKey(), "h");
  EXPECT_EQ(host.ReadTypedKey(), "i");
  EXPECT_EQ(EndOf([&] { host.Poll(false); }), ExitReason::kScriptEnd);
}

TEST(HeadlessHostTest, FramesCommandCountsTheHostsFrames) {
  HeadlessHost host(Script("frames 3\nidle"));
  host.Poll(false);
  host.ShowFrame();
  host.ShowFrame();
  EXPECT_EQ(host.script()->position(), 0u);
  host.ShowFrame();
  EXPECT_EQ(host.script()->position(), 1u);
}

TEST(HeadlessHostTest, AGameWaitingForKeysWhileTheScriptWaitsToTypeEndsTheRun) {
  // The game waits for a key with its hook in place; the script can only type, which
  // waits for the hook to go. Neither can move, so the run must end rather than hang.
  HeadlessHost host(Script("press S\ntype hi\npress Esc"));
  host.SetKeySink([](uint8_t) {});
  host.Poll(true);  // S goes down and the game has not looked yet: not stuck
  EXPECT_EQ(host.script()->position(), 1u);
  host.Poll(false);  // a frame: the game may still remove its hook
  EXPECT_EQ(EndOf([&] { host.Poll(true); }), ExitReason::kScriptEnd);
}

}  // namespace
}  // namespace runeward
