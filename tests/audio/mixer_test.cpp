/*
 * Drives a Mixer with short or constant sample buffers and compares the 16-bit samples it renders
 * with values worked out by hand. The tests hand it effects with Play and tunes with SetMusic,
 * then pull the mix out through Rendered. They take rendering as the passing of time: a second
 * call goes on where the first stopped, so the order and size of the calls decide which part of a
 * tune, fade or effect is heard. Levels are chosen so that a sum tells which sources took part.
 */
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

namespace runeward::audio {
namespace {

// Moves the mixer on by n samples even where the result is dropped, which several tests use to
// skip ahead.
std::vector<int16_t> Rendered(Mixer& mixer, size_t n) {
  std::vector<int16_t> out(n, 12345);  // anything the mixer fails to write shows up
  mixer.Render(out);
  return out;
}

std::vector<int16_t> Constant(size_t n, int16_t value) { return std::vector<int16_t>(n, value); }

struct VolumeCase {
  const char* name;
  Volumes volumes;
  int16_t effect;  // every sample of the effect, 0 for none
  int16_t music;   // every sample of the music, 0 for none
  int16_t heard;
};

// Volumes are percentages applied before the sum: 2000 + 10000 * 25 / 100 = 4500. The bent values
// fit 19661 + 7864 * e / (e + 7864), where e is the excess over 19661: a sum of 33000 has e =
// 13339 and comes out at 24608, one of 60000 at 26242.
const VolumeCase kVolumeCases[] = {
    {"full effect", {100, 100, false}, 10000, 0, 10000},
    {"full music", {100, 100, false}, 0, 10000, 10000},
    {"both add up", {100, 100, false}, 8000, 4000, 12000},
    {"half the effects", {50, 100, false}, 10000, 4000, 9000},
    {"a quarter of the music", {100, 25, false}, 2000, 10000, 4500},
    {"effects at 0", {0, 100, false}, 10000, 3000, 3000},
    {"music at 0", {100, 0, false}, 3000, 10000, 3000},
    {"negative samples", {50, 50, false}, -10000, -6000, -8000},
    {"muted", {100, 100, true}, 10000, 10000, 0},
    {"a sum up to the knee passes unchanged", {100, 100, false}, 15000, 4661, 19661},
    {"a sum just past full scale is bent below the ceiling", {100, 100, false}, 20000, 13000, 24608},
    {"loud sums are bent towards the ceiling, not wrapped", {100, 100, false}, 30000, 30000,
     26242},
    {"and so are loud negative sums", {100, 100, false}, -30000, -30000, -26242},
    {"volumes above 100 count as 100", {250, 100, false}, 10000, 0, 10000},
};

TEST(MixerTest, VolumesAndMute) {
  for (const VolumeCase& c : kVolumeCases) {
    SCOPED_TRACE(c.name);
    const auto effect = Constant(100, c.effect);
    const auto music = Constant(100, c.music);
    Mixer mixer;
    mixer.SetVolumes(c.volumes);
    // A level of 0 skips the call altogether, so such a case hears one source with no second one
    // started.
    if (c.effect != 0) mixer.Play(effect);
    if (c.music != 0) mixer.SetMusic(music, 0);
    // Half the length of the effect, so it cannot run out; the level must be right from the first
    // sample on.
    const auto out = Rendered(mixer, 50);
    EXPECT_EQ(out, Constant(50, c.heard));
  }
}

TEST(MixerTest, NothingPlayingIsSilence) {
  Mixer mixer;
  EXPECT_EQ(Rendered(mixer, 700), Constant(700, 0)) << "more than one chunk of the mix";
}

TEST(MixerTest, AnEffectPlaysOnceThenFallsSilent) {
  const std::vector<int16_t> effect = {1, 2, 3};
  Mixer mixer;
  mixer.Play(effect);
  // Without a SetVolumes call the samples come out unchanged, so a new mixer must start unmuted
  // and at full volume.
  EXPECT_EQ(Rendered(mixer, 5), (std::vector<int16_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(mixer.VoicesPlaying(), 0u);
}

TEST(MixerTest, EffectsStartedAtDifferentTimesOverlap) {
  const std::vector<int16_t> effect = {100, 200, 300};
  Mixer mixer;
  mixer.Play(effect);
  auto first = Rendered(mixer, 2);
  // The first voice has one sample left: its 300 falls on the 100 of the new voice, so the two
  // must keep separate positions in the same samples.
  mixer.Play(effect);
  auto rest = Rendered(mixer, 4);
  EXPECT_EQ(first, (std::vector<int16_t>{100, 200}));
  EXPECT_EQ(rest, (std::vector<int16_t>{300 + 100, 200, 300, 0}));
}

TEST(MixerTest, AVoiceTooManyTakesThePlaceOfTheOneThatPlayedLongest) {
  const std::vector<int16_t> oldest = Constant(100, 1000);
  const std::vector<int16_t> other = Constant(100, 1);
  Mixer mixer;
  mixer.Play(oldest);
  // Ten samples put this voice ahead of those started next, which have played nothing yet when the
  // voices run out.
  Rendered(mixer, 10);
  for (size_t i = 1; i < Mixer::kVoices; ++i) mixer.Play(other);
  ASSERT_EQ(mixer.VoicesPlaying(), Mixer::kVoices);
  const std::vector<int16_t> newest = Constant(100, 20);
  mixer.Play(newest);
  EXPECT_EQ(mixer.VoicesPlaying(), Mixer::kVoices);
  // The 15 are the other voices at 1 each, so the sum holds while kVoices is 16. Dropping the new
  // effect would give 1015, replacing one of the others 1034.
  EXPECT_EQ(Rendered(mixer, 1)[0], 20 + 15) << "the oldest voice gave way to the newest";
}

struct LoopCase {
  const char* name;
  // Index of the sample that follows the last one: with 2, the tune 1 to 5 goes on at 3.
  size_t loopStart;
  std::vector<int16_t> heard;
};

const LoopCase kLoopCases[] = {
    {"from the loop point", 2, {1, 2, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3}},
    {"the whole tune", 0, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}},
    {"the last sample only", 4, {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
    {"a loop point past the end loops the whole tune", 9, {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}},
};

TEST(MixerTest, MusicLoops) {
  const std::vector<int16_t> tune = {1, 2, 3, 4, 5};
  for (const LoopCase& c : kLoopCases) {
    SCOPED_TRACE(c.name);
    Mixer mixer;
    mixer.SetMusic(tune, c.loopStart);
    // Rendered in uneven pieces: the loop must not depend on where a buffer ends.
    auto out = Rendered(mixer, 7);
    // With loop point 2 the first piece stops at the 4 of the second pass, and this one must go on
    // with the 5.
    auto more = Rendered(mixer, 5);
    out.insert(out.end(), more.begin(), more.end());
    EXPECT_EQ(out, c.heard);
  }
}

struct MusicChangeCase {
  const char* name;
  int next;  // 0: the same tune again, 1: another tune, 2: no music
  std::vector<int16_t> heard;
};

// After the crossfade, which is heard below.
const MusicChangeCase kMusicChanges[] = {
    {"the same tune carries on", 0, {4, 5, 1, 2}},
    {"another tune starts from its beginning", 1, {-1, -2, -3, -1}},
    {"no music is silence", 2, {0, 0, 0, 0}},
};

TEST(MixerTest, MusicChangesOrCarriesOn) {
  const std::vector<int16_t> tune = {1, 2, 3, 4, 5};
  const std::vector<int16_t> other = {-1, -2, -3};
  constexpr auto kFade = static_cast<size_t>(Mixer::kCrossfadeSamples);
  for (const MusicChangeCase& c : kMusicChanges) {
    SCOPED_TRACE(c.name);
    Mixer mixer;
    mixer.SetMusic(tune, 0);
    // Three samples in, carrying on (4) and starting over (1) can be told apart.
    ASSERT_EQ(Rendered(mixer, 3), (std::vector<int16_t>{1, 2, 3}));
    // Asking for the tune already playing must start no fade, so its next samples are exact at
    // once.
    if (c.next == 0) {
      mixer.SetMusic(tune, 0);
      EXPECT_EQ(Rendered(mixer, 4), c.heard);
      continue;
    }
    // The fade is cut to a multiple of 3, the length of the other tune, so that what follows
    // begins on its first sample again. An empty span stands for no music.
    mixer.SetMusic(c.next == 1 ? std::span<const int16_t>(other) : std::span<const int16_t>(), 0);
    // The old tune plays on through the fade, the new one from its start: after the fade
    // the new one goes on where the fade left it.
    Rendered(mixer, kFade - kFade % 3);
    EXPECT_EQ(Rendered(mixer, 4), c.heard);
  }
}

// A tune at a steady level, a different one for each stream.
std::vector<int16_t> Steady(int16_t level) { return Constant(1000, level); }

// Both tunes are shorter than the fade and loop during it. Being constant they add no jump at the
// seam, so the differences measured come from the fade alone.
TEST(MixerTest, ATuneChangeIsALinearCrossfade) {
  const auto first = Steady(9000), second = Steady(-3000);
  Mixer mixer;
  mixer.SetMusic(first, 0);
  EXPECT_EQ(Rendered(mixer, 10), Constant(10, 9000)) << "out of silence the tune starts at once";
  mixer.SetMusic(second, 0);
  const auto out = Rendered(mixer, Mixer::kCrossfadeSamples + 100);
  int biggestJump = 0;
  for (size_t i = 1; i < out.size(); ++i) biggestJump = std::max(biggestJump, std::abs(out[i] - out[i - 1]));
  EXPECT_EQ(out.front(), 9000);
  // Halfway through, each tune counts half: (9000 - 3000) / 2 = 3000.
  EXPECT_NEAR(out[Mixer::kCrossfadeSamples / 2], 3000, 2);
  EXPECT_EQ(out.back(), -3000);
  EXPECT_LE(biggestJump, 2) << "12,000 over 6,615 samples";
  // Between 50 ms and 300 ms: 2,205 to 13,230 samples.
  EXPECT_GE(Mixer::kCrossfadeSamples, 44100 * 50 / 1000);
  EXPECT_LE(Mixer::kCrossfadeSamples, 44100 * 300 / 1000);
}

TEST(MixerTest, AChangeDuringAFadeWaitsForItsEnd) {
  const auto first = Steady(9000), second = Steady(-3000), third = Steady(6000);
  Mixer mixer;
  mixer.SetMusic(first, 0);
  Rendered(mixer, 10);
  mixer.SetMusic(second, 0);
  Rendered(mixer, 100);
  // This comes 100 samples into the first fade, so within out that fade ends at kCrossfadeSamples
  // - 100. The next one, from -3000 to 6000, ends kCrossfadeSamples later, 200 samples before out
  // does.
  mixer.SetMusic(third, 0);
  const auto out = Rendered(mixer, 2 * Mixer::kCrossfadeSamples + 100);
  int biggestJump = 0;
  for (size_t i = 1; i < out.size(); ++i) biggestJump = std::max(biggestJump, std::abs(out[i] - out[i - 1]));
  EXPECT_LE(biggestJump, 2);
  EXPECT_NEAR(out[Mixer::kCrossfadeSamples - 100], -3000, 2) << "the second tune, faded in whole";
  EXPECT_EQ(out.back(), 6000);
  // And back to the tune coming in: the change waiting is forgotten.
  Mixer back;
  back.SetMusic(first, 0);
  Rendered(back, 10);
  back.SetMusic(second, 0);
  back.SetMusic(third, 0);
  back.SetMusic(second, 0);
  // Long enough for two fades, so a third tune still waiting would have pulled the last sample
  // close to 6000.
  EXPECT_EQ(Rendered(back, 2 * Mixer::kCrossfadeSamples).back(), -3000);
}

TEST(MixerTest, TheMusicMakesWayForAJingleAndComesBack) {
  const auto tune = Steady(10000);
  const std::vector<int16_t> jingle(44100 / 2, 0);  // silent, so that the music alone is heard
  Mixer mixer;
  mixer.SetMusic(tune, 0);
  Rendered(mixer, 100);
  // The last field of the style is what makes the music give way.
  mixer.Play(jingle, {EffectStyle::kOriginalRate, EffectStyle::kOriginalGain, true});
  const auto under = Rendered(mixer, jingle.size());
  EXPECT_GE(under.front(), 9990) << "it starts at once, and smoothly";
  const int down = under[44100 / 20];  // 50 ms in
  EXPECT_LE(20 * std::log10(down / 10000.0), -Mixer::kDuckDecibels + 0.1);
  // -6 dB is a level of about 5012: the music must still be held down at the last sample of the
  // jingle.
  EXPECT_LE(20 * std::log10(under.back() / 10000.0), -6.0);
  const auto after = Rendered(mixer, 44100 * 3 / 10);  // 300 ms
  EXPECT_EQ(after.back(), 10000);
  // ASSERT stops at the first jump instead of reporting thousands of them.
  for (size_t i = 1; i < after.size(); ++i) ASSERT_LE(std::abs(after[i] - after[i - 1]), 2) << i;
  // An effect that is no jingle leaves the music as it is.
  mixer.Play(jingle);
  EXPECT_EQ(Rendered(mixer, 1000), Constant(1000, 10000));
}

TEST(MixerTest, AVariantPlaysTheEffectFasterOrSlowerAndSofter) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
  Mixer mixer;
  // Output sample i reads position 1.5 * i of the ramp at half gain: i = 10 reads 15, which is
  // 1500, and gives 750; i = 66 reads 99, the last, and gives 4950.
  mixer.Play(ramp, {EffectStyle::kOriginalRate * 3 / 2, EffectStyle::kOriginalGain / 2, false});
  const auto out = Rendered(mixer, 80);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 75) << "half of sample 1.5 (150)";
  EXPECT_EQ(out[10], 750);
  EXPECT_EQ(out[66], 4950);
  EXPECT_EQ(out[67], 0) << "over after 100 / 1.5 samples";
  EXPECT_EQ(mixer.VoicesPlaying(), 0u);
  // From one end of full scale to the other in four samples (the first bent by the limiter).
  const std::vector<int16_t> swing = {-32767, 32767};
  // Steps of 0.25 interpolate to -32767, -16383.5, 0 and 16383.5, and the halves round down. The
  // two ends lie 65,534 apart, more than a signed 16-bit number holds, so their difference needs a
  // wider type.
  mixer.Play(swing, {EffectStyle::kOriginalRate / 4, EffectStyle::kOriginalGain, false});
  EXPECT_EQ(Rendered(mixer, 4), (std::vector<int16_t>{-24575, -16384, 0, 16383}));
}

TEST(MixerTest, WhatPlaysWhileMutedGoesOnUnheard) {
  const std::vector<int16_t> tune = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<int16_t> effect = {100, 100, 100, 100};
  Mixer mixer;
  mixer.SetMusic(tune, 0);
  mixer.Play(effect);
  mixer.SetVolumes({100, 100, true});
  EXPECT_EQ(Rendered(mixer, 3), Constant(3, 0));
  mixer.SetVolumes({100, 100, false});
  // Three samples went by while muted, so the 4 of the tune meets the last 100 of the effect. A
  // mixer that paused would give 101.
  EXPECT_EQ(Rendered(mixer, 3), (std::vector<int16_t>{104, 5, 6}));
}

}  // namespace
}  // namespace runeward::audio
