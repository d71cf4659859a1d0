#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/tune.h"

namespace runeward::audio {
namespace {

// At 120 beats a minute and 4 steps a beat a step is 1/8 s: 5512.5 samples.
const std::string kHead =
    "tempo 120\n"
    "instrument lead\n"
    "wave square\nattack 0.005\nsustain note\ndecay 0.05\nvolume 0.4\n"
    "instrument bell\n"
    "wave sine\nattack 0.002\nsustain 0\ndecay 0.5\nvolume 0.3\n";

int Peak(const Pcm& pcm, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, pcm.samples.size()); ++i) peak = std::max(peak, std::abs(int{pcm.samples[i]}));
  return peak;
}

TEST(TuneTest, LengthAndLoopPointFollowTheSteps) {
  Tune tune = ParseTune(kHead + "loop 3\nvoice lead\nC4:2 r E4 | G4:4 |\nvoice bell\nr:4 C5+E5+G5:4\n");
  EXPECT_EQ(tune.steps, 8);
  ASSERT_EQ(tune.voices.size(), 2u);
  ASSERT_EQ(tune.voices[0].notes.size(), 4u);
  EXPECT_EQ(tune.voices[0].notes[2].step, 3);
  EXPECT_TRUE(tune.voices[0].notes[1].frequencies.empty());
  EXPECT_EQ(tune.voices[1].notes[1].frequencies.size(), 3u);
  RenderedTune rendered = RenderTune(tune);
  // The loop from step 3 (3 * 5512.5, rounded) to the end, 1 s; and its opening once
  // more, over which the lead's last note rings on for its 50 ms of decay.
  EXPECT_EQ(rendered.pcm.samples.size() - rendered.loopStart, 44100u - 16538u);
  EXPECT_EQ(rendered.loopStart, 16538u + 2205u);
}

// The tune as the mixer plays it: from the start, then from loopStart again and again.
std::vector<int16_t> Played(const RenderedTune& rendered, size_t count) {
  std::vector<int16_t> out;
  size_t at = 0;
  while (out.size() < count) {
    if (at >= rendered.pcm.samples.size()) at = rendered.loopStart;
    out.push_back(rendered.pcm.samples[at++]);
  }
  return out;
}

TEST(TuneTest, RestsAreSilentAndNotesSoundWhereTheyStand) {
  RenderedTune rendered = RenderTune(ParseTune(kHead + "voice lead\nr:2 A4:2 r:4\n"));
  const Pcm& pcm = rendered.pcm;
  EXPECT_EQ(Peak(pcm, 0, 11025), 0);
  EXPECT_GT(Peak(pcm, 11100, 22000), 10000);
  // Held for its two steps, then 50 ms of decay, then nothing.
  EXPECT_EQ(Peak(pcm, 22050 + 2206 + 2, 44100), 0);
}

TEST(TuneTest, WhatRingsPastTheEndIsHeardAtTheLoopStartWhenItComesAgain) {
  // The bell's last note rings half a second past the end: over the loop's first steps,
  // which the tune itself leaves silent, when the loop comes round; the first time
  // through they are as written.
  RenderedTune rendered = RenderTune(ParseTune(kHead + "loop 4\nvoice bell\nC5 r:7 G5\n"));
  EXPECT_EQ(rendered.pcm.samples.size() - rendered.loopStart, 49613u - 22050u);  // 9 * 5512.5, rounded
  const size_t firstTime = 49613;  // the tune once through, then the loop again
  Pcm played{Played(rendered, firstTime + 2 * (49613 - 22050))};
  EXPECT_LT(Peak(played, 22050, 22050 + 4000), 200) << "the first time: silent, as written";
  EXPECT_GT(Peak(played, firstTime, firstTime + 4000), 1000);
  // The sound at the end runs on into the loop's start without a jump, every time.
  for (size_t end : {firstTime, firstTime + 49613 - 22050}) {
    EXPECT_LT(std::abs(played.samples[end] - played.samples[end - 1]), 2000);
    EXPECT_GT(Peak(played, end, end + 4000), 1000);
  }
}

TEST(TuneTest, TheLeadInIsNotHeardAgainAtEveryTurnOfTheLoop) {
  // The bell struck in the lead-in would ring on into the loop, which itself is silent.
  RenderedTune rendered = RenderTune(ParseTune(kHead + "loop 4\nvoice bell\nr:3 C5 r:4\n"));
  ASSERT_EQ(rendered.loopStart, 22050u);
  EXPECT_GT(Peak(rendered.pcm, 16538, 21000), 5000);
  EXPECT_LT(Peak(rendered.pcm, 22040, 22050), 200);  // faded out, not cut off
  EXPECT_EQ(Peak(rendered.pcm, 22050, 44100), 0);
}

TEST(TuneTest, ABusyMinuteOfChordsIsAMinuteLong) {
  std::string text = kHead + "tempo 120\nvoice lead\n";
  for (int i = 0; i < 120; ++i) text += "C4 E4 G4 C5 ";
  text += "\nvoice bell\n";
  for (int i = 0; i < 120; ++i) text += "C5+E5:4 ";
  RenderedTune rendered = RenderTune(ParseTune(text));
  EXPECT_EQ(rendered.pcm.samples.size() - rendered.loopStart, 60u * 44100);
}

struct ErrorCase {
  std::string text, message;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

class TuneErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TuneErrorTest, NamesTheLine) {
  try {
    ParseTune(GetParam().text);
    FAIL() << "no error for: " << GetParam().text;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// kHead is 13 lines long.
INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneErrorTest,
    ::testing::Values(
        ErrorCase{"instrument a\nwave sine\nvoice a\nC4\n", "line 1: the tune has no \"tempo\""},
        ErrorCase{"tempo fast\n", "line 1: \"tempo\" needs a whole number, not \"fast\""},
        ErrorCase{"tempo 1000\n", "line 1: \"tempo\" must lie between 20 and 400"},
        ErrorCase{"tempo 100\ncolour blue\n",
                  "line 2: unknown key \"colour\" (instrument keys follow an \"instrument\" line)"},
        ErrorCase{kHead + "wobble 2\n", "line 14: unknown instrument key \"wobble\""},
        ErrorCase{kHead + "duty 2\n", "line 14: \"duty\" must lie between 0.05 and 0.95, not 2"},
        ErrorCase{kHead + "instrument bell\n", "line 14: a second instrument \"bell\""},
        ErrorCase{kHead + "voice organ\n", "line 14: no instrument \"organ\" before this voice"},
        ErrorCase{kHead + "voice lead\nC4 D4\nC4 X4 E4\n", "line 16: \"X4\" is not a note (C4, F#3:2, C4+E4:4, r:2)"},
        ErrorCase{kHead + "voice lead\nC4+:2\n", "line 15: \"C4+:2\" is not a note (C4, F#3:2, C4+E4:4, r:2)"},
        ErrorCase{kHead + "voice lead\nC4:0\n", "line 15: \"length\" must lie between 1 and 1024"},
        ErrorCase{kHead + "voice lead\nC4:x\n", "line 15: \"length\" needs a whole number, not \"x\""},
        ErrorCase{kHead + "bar 4\nvoice lead\nC4:4 |\nC4:2 C4 |\n", "line 17: this bar holds 3 steps, not 4"},
        ErrorCase{kHead + "voice lead\nC4:4\nvoice bell\nC4:2\n", "line 16: voice 2 is 2 steps long, voice 1 4"},
        ErrorCase{kHead + "voice lead\nC4:4\nvoice bell\n", "line 16: voice 2 has no notes"},
        ErrorCase{kHead, "line 13: the tune has no voice"},
        ErrorCase{kHead + "loop 4\nvoice lead\nC4:4\n", "line 14: the loop starts at step 4, but the tune is 4 steps long"},
        ErrorCase{kHead + "voice lead\nC3+D3+E3+F3+G3+A3+B3+C4+D4\n",
                  "line 15: \"C3+D3+E3+F3+G3+A3+B3+C4+D4\" holds more than 8 notes"},
        // 2404 steps of 1/8 s: 300.5 s.
        ErrorCase{kHead + "voice lead\nC4:1000 C4:1000 C4:404\n", "line 15: the tune lasts 301 s, more than 300"},
        // 2000 chords of two bell notes in 250 s, each note ringing for half a second.
        ErrorCase{kHead + "voice bell\n" + Repeat("C4+E4 ", 2000) + "\n",
                  "line 15: its notes ring for 2008 s in all, more than 2000"}));

}  // namespace
}  // namespace runeward::audio
