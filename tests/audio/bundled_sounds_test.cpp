#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "audio/synth.h"
#include "audio/tune.h"

namespace runeward::audio {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = RUNEWARD_DATA_SOURCE;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".txt") names.insert(entry.path().stem().string());
  return names;
}

double Decibels(int peak) { return 20 * std::log10(peak / 32768.0); }

int Peak(const Pcm& pcm) {
  int peak = 0;
  for (int16_t s : pcm.samples) peak = std::max(peak, std::abs(int{s}));
  return peak;
}

// The names the game plays its effects by.
const std::set<std::string> kEffects = {
    "step",        "key",        "arrows",     "magic",     "treasure-10", "treasure-20", "door",
    "final-door",  "item",       "blow",       "blow-block", "blow-orc",   "blow-troll",  "arrow",
    "arrow-troll", "arrow-wall", "barrier",    "spell-fail", "orc-dies",   "troll-dies",  "caught",
    "hazard",      "map-won",    "map-lost",   "leave",     "restart",     "menu-move",   "menu-choose",
    "letter",      "high-score"};

TEST(BundledSoundsTest, EveryEffectIsThereShortAndNeitherClippedNorFaint) {
  EXPECT_EQ(Names(kSources / "sounds"), kEffects);
  for (const std::string& name : kEffects) {
    SCOPED_TRACE(name);
    Pcm pcm;
    try {
      pcm = RenderEffect(ParseEffect(Read(kSources / "sounds" / (name + ".txt"))));
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    double seconds = static_cast<double>(pcm.samples.size()) / kSampleRate;
    // The jingles play over the picture that uncovers the next map, about a second.
    double longest = name == "map-won" || name == "map-lost" || name == "high-score" ? 1.3 : 0.9;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, longest);
    double peak = Decibels(Peak(pcm));
    EXPECT_LT(peak, -2.0);                          // headroom, and never clipped
    EXPECT_GT(peak, name == "step" ? -24.0 : -12.0);  // the step is meant to be quiet
  }
}

// The tunes the game plays: the title's, one for each bundled campaign and one for the
// campaigns' night maps or last map.
const std::set<std::string> kTunes = {"title", "tutorial", "quest", "custom", "quest-night", "tutorial-end", "sands", "ember"};

TEST(BundledSoundsTest, EveryTuneLoopsCleanlyAtItsLengthAndBelowTheEffects) {
  EXPECT_EQ(Names(kSources / "music"), kTunes);
  for (const std::string& name : kTunes) {
    SCOPED_TRACE(name);
    RenderedTune tune;
    try {
      tune = RenderTune(ParseTune(Read(kSources / "music" / (name + ".txt"))));
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    const std::vector<int16_t>& s = tune.pcm.samples;
    ASSERT_GT(s.size(), tune.loopStart);
    double loopSeconds = static_cast<double>(s.size() - tune.loopStart) / kSampleRate;
    EXPECT_GE(loopSeconds, 90.0);  // a minute and a half before it repeats
    EXPECT_LE(loopSeconds, 150.0);
    double peak = Decibels(Peak(tune.pcm));
    EXPECT_LT(peak, -8.0);
    EXPECT_GT(peak, -16.0);
    // Played again from the loop, the step from the last sample to the loop's first is no
    // greater than the step into it the first time through (from silence at the start).
    int before = tune.loopStart > 0 ? s[tune.loopStart - 1] : 0;
    int first = std::abs(s[tune.loopStart] - before), again = std::abs(s[tune.loopStart] - s.back());
    EXPECT_LE(again, first + 300);
  }
}

}  // namespace
}  // namespace runeward::audio
