#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace runeward::audio {
namespace {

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
    {"a sum up to the knee passes unchanged", {100, 100, false}, 20000, 4576, 24576},
    {"a sum just past full scale is bent below it", {100, 100, false}, 20000, 13000, 28728},
    {"loud sums are bent towards full scale, not wrapped", {100, 100, false}, 30000, 30000,
     31228},
    {"and so are loud negative sums", {100, 100, false}, -30000, -30000, -31228},
    {"volumes above 100 count as 100", {250, 100, false}, 10000, 0, 10000},
};

TEST(MixerTest, VolumesAndMute) {
  for (const VolumeCase& c : kVolumeCases) {
    SCOPED_TRACE(c.name);
    const auto effect = Constant(100, c.effect);
    const auto music = Constant(100, c.music);
    Mixer mixer;
    mixer.SetVolumes(c.volumes);
    if (c.effect != 0) mixer.Play(effect);
    if (c.music != 0) mixer.SetMusic(music, 0);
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
  EXPECT_EQ(Rendered(mixer, 5), (std::vector<int16_t>{1, 2, 3, 0, 0}));
  EXPECT_EQ(mixer.VoicesPlaying(), 0u);
}

TEST(MixerTest, EffectsStartedAtDifferentTimesOverlap) {
  const std::vector<int16_t> effect = {100, 200, 300};
  Mixer mixer;
  mixer.Play(effect);
  auto first = Rendered(mixer, 2);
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
  Rendered(mixer, 10);
  for (size_t i = 1; i < Mixer::kVoices; ++i) mixer.Play(other);
  ASSERT_EQ(mixer.VoicesPlaying(), Mixer::kVoices);
  const std::vector<int16_t> newest = Constant(100, 20);
  mixer.Play(newest);
  EXPECT_EQ(mixer.VoicesPlaying(), Mixer::kVoices);
  EXPECT_EQ(Rendered(mixer, 1)[0], 20 + 15) << "the oldest voice gave way to the newest";
}

struct LoopCase {
  const char* name;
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

const MusicChangeCase kMusicChanges[] = {
    {"the same tune carries on", 0, {4, 5, 1, 2}},
    {"another tune starts from its beginning", 1, {-1, -2, -3, -1}},
    {"no music is silence", 2, {0, 0, 0, 0}},
};

TEST(MixerTest, MusicChangesOrCarriesOn) {
  const std::vector<int16_t> tune = {1, 2, 3, 4, 5};
  const std::vector<int16_t> other = {-1, -2, -3};
  for (const MusicChangeCase& c : kMusicChanges) {
    SCOPED_TRACE(c.name);
    Mixer mixer;
    mixer.SetMusic(tune, 0);
    ASSERT_EQ(Rendered(mixer, 3), (std::vector<int16_t>{1, 2, 3}));
    if (c.next == 0) mixer.SetMusic(tune, 0);
    if (c.next == 1) mixer.SetMusic(other, 0);
    if (c.next == 2) mixer.SetMusic({}, 0);
    EXPECT_EQ(Rendered(mixer, 4), c.heard);
  }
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
  EXPECT_EQ(Rendered(mixer, 3), (std::vector<int16_t>{104, 5, 6}));
}

}  // namespace
}  // namespace runeward::audio
