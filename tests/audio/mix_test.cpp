// The mix as a player hears it, measured from the bundled sounds and tunes as they are
// rendered: each tune's voices in balance and at one loudness, long and varied enough;
// the effects heard on small speakers and never too loud together; the changes between
// tunes smooth, the music making way for the jingles, and the jingles in the key of the
// campaign's tune; the steps and blows in variants.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/effect_variants.h"
#include "audio/measure.h"
#include "audio/mixer.h"
#include "audio/synth.h"
#include "audio/tune.h"

namespace runeward::audio {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = RUNEWARD_DATA_SOURCE;

// What the mix aims for (the README's sound section says the same).
constexpr double kMusicLufs = -24;           // each tune, integrated, +-2 LU
constexpr double kEffectsLufs = -17;         // a campaign's effects at their loudest, the median, +-2 LU
constexpr double kLeadOverBass = 3;          // the lead and the bass within 3 LU
constexpr double kPercussionUnderLead = 12;  // the drums at most 12 LU under the lead
constexpr double kSmallSpeakerLoss = 6;      // dB an effect may lose through the high-pass
constexpr double kStackedPeak = -1;          // dBTP, three loud effects at once over a tune

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Tune TuneNamed(const std::string& name) { return ParseTune(Read(kSources / "music" / (name + ".txt"))); }

// The effect as a campaign hears it: its own, else the bundled one.
EffectParams EffectOf(const std::string& campaign, const std::string& name) {
  fs::path own = kSources / "sounds" / campaign / (name + ".txt");
  if (campaign.empty() || !fs::exists(own)) own = kSources / "sounds" / (name + ".txt");
  return ParseEffect(Read(own));
}

std::vector<double> Unit(const Pcm& pcm) { return ToUnit(pcm.samples); }

// The samples as the mixer plays them: once through, then the loop, for `seconds`.
std::vector<int16_t> Played(const RenderedTune& tune, double seconds) {
  Mixer mixer;
  mixer.SetMusic(tune.pcm.samples, tune.loopStart);
  std::vector<int16_t> out(static_cast<size_t>(seconds * kSampleRate));
  mixer.Render(out);
  return out;
}

struct TuneVoices {
  const char* name;
  const char* lead;
  const char* bass;
  const char* percussion;
};

const TuneVoices kTunes[] = {
    {"title", "lead", "bass", "drum"},         {"tutorial", "flute", "bass", "tick"},
    {"tutorial-end", "trumpet", "bass", "drum"}, {"quest", "bell", "drone", "drum"},
    {"quest-night", "flute", "bass", "drum"},  {"custom", "horn", "bass", "kit"},
    {"sands", "oud", "drone", "darbuka"},
    {"ember", "horn", "bass", "hammer"},
};

class TuneMixTest : public ::testing::TestWithParam<TuneVoices> {};

double VoiceLoudness(const Tune& tune, const std::string& instrument) {
  Tune alone = tune;
  alone.voices.clear();
  for (const TuneVoice& voice : tune.voices) {
    if (voice.instrument == instrument) alone.voices.push_back(voice);
  }
  EXPECT_FALSE(alone.voices.empty()) << "no voice " << instrument;
  if (alone.voices.empty()) return 0;
  return IntegratedLoudness(Unit(RenderTune(alone).pcm));
}

TEST_P(TuneMixTest, VoicesInBalanceAtTheMusicsLoudness) {
  const TuneVoices& c = GetParam();
  const Tune tune = TuneNamed(c.name);
  const double lead = VoiceLoudness(tune, c.lead), bass = VoiceLoudness(tune, c.bass);
  const double percussion = VoiceLoudness(tune, c.percussion);
  EXPECT_NEAR(lead, bass, kLeadOverBass) << "lead " << lead << ", bass " << bass << " LUFS";
  EXPECT_GT(percussion, lead - kPercussionUnderLead) << "lead " << lead << ", percussion " << percussion;
  const RenderedTune rendered = RenderTune(tune);
  const std::vector<int16_t> heard = Played(rendered, static_cast<double>(rendered.pcm.samples.size()) / kSampleRate);
  EXPECT_NEAR(IntegratedLoudness(ToUnit(heard)), kMusicLufs, 2);
}

// The rhythm of each bar of a voice: where its notes start, how long they are, which are
// rests; and its notes.
std::vector<std::vector<int>> Bars(const Tune& tune, const std::string& instrument, bool pitches) {
  std::vector<std::vector<int>> bars(static_cast<size_t>(tune.steps / tune.stepsPerBar));
  for (const TuneVoice& voice : tune.voices) {
    if (voice.instrument != instrument) continue;
    for (const TuneNote& note : voice.notes) {
      std::vector<int>& bar = bars.at(static_cast<size_t>(note.step / tune.stepsPerBar));
      bar.insert(bar.end(), {note.step % tune.stepsPerBar, note.length, note.frequencies.empty() ? 0 : 1});
      if (pitches) {
        for (double f : note.frequencies) bar.push_back(static_cast<int>(std::lround(12 * std::log2(f))));
      }
    }
  }
  return bars;
}

size_t Distinct(const std::vector<std::vector<int>>& bars) {
  return std::set<std::vector<int>>(bars.begin(), bars.end()).size();
}

TEST_P(TuneMixTest, LastsAMinuteAndAHalfWithPartsThatChange) {
  const TuneVoices& c = GetParam();
  const Tune tune = TuneNamed(c.name);
  ASSERT_GT(tune.stepsPerBar, 0);
  const double loopSeconds = (tune.steps - tune.loopStep) * tune.SecondsPerStep();
  EXPECT_GE(loopSeconds, 90.0);
  // A second part: most of the lead's bars are its own, not repeats.
  const auto lead = Bars(tune, c.lead, true);
  EXPECT_GE(Distinct(lead) * 2, lead.size()) << Distinct(lead) << " different bars of " << lead.size();
  // The bass changes its rhythm with the parts, the drums too, with fills.
  EXPECT_GE(Distinct(Bars(tune, c.bass, false)), 3u);
  EXPECT_GE(Distinct(Bars(tune, c.percussion, true)), 4u);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneMixTest, ::testing::ValuesIn(kTunes),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The effects' names, and the campaigns with jingles of their own.
const char* const kEffects[] = {
    "step",        "key",        "arrows",     "magic",      "treasure-10", "treasure-20", "door",
    "final-door",  "item",       "blow",       "blow-block", "blow-orc",    "blow-troll",  "arrow",
    "arrow-troll", "arrow-wall", "barrier",    "spell-fail", "orc-dies",    "troll-dies",  "caught",
    "hazard",      "map-won",    "map-lost",   "leave",      "restart",     "menu-move",   "menu-choose",
    "letter",      "high-score"};
const char* const kJingles[] = {"map-won", "map-lost", "high-score"};

struct Campaign {
  const char* dir;  // its sounds in data/sounds/DIR, if any
  std::vector<const char*> tunes;
};
const Campaign kCampaigns[] = {
    {"tutorial", {"tutorial", "tutorial-end"}},
    {"quest", {"quest", "quest-night"}},
    {"sands", {"sands"}},
    {"ember", {"ember"}},
    {"custom", {"custom"}},
};

TEST(EffectMixTest, EveryEffectCarriesOnASmallSpeaker) {
  // Through a 200 Hz high-pass of 24 dB an octave, a laptop's speaker, crudely.
  for (const Campaign& campaign : kCampaigns) {
    for (const char* name : kEffects) {
      SCOPED_TRACE(std::string(campaign.dir) + "/" + name);
      const std::vector<double> s = Unit(RenderEffect(EffectOf(campaign.dir, name)));
      const double loss = RmsDecibels(s) - RmsDecibels(HighPassed(HighPassed(s, 200), 200));
      EXPECT_LT(loss, kSmallSpeakerLoss);
    }
  }
}

TEST(EffectMixTest, EachCampaignsEffectsAtOneLoudness) {
  for (const Campaign& campaign : kCampaigns) {
    SCOPED_TRACE(campaign.dir);
    std::vector<double> loudest;
    for (const char* name : kEffects) loudest.push_back(MaxMomentaryLoudness(Unit(RenderEffect(EffectOf(campaign.dir, name)))));
    std::nth_element(loudest.begin(), loudest.begin() + static_cast<ptrdiff_t>(loudest.size() / 2), loudest.end());
    EXPECT_NEAR(loudest[loudest.size() / 2], kEffectsLufs, 2);
  }
}

// The index of a sound's largest sample.
size_t PeakAt(const std::vector<int16_t>& s) {
  return static_cast<size_t>(std::max_element(s.begin(), s.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }) -
                             s.begin());
}

TEST(EffectMixTest, ThreeLoudEffectsAtOnceStayUnderMinusOneDecibelTruePeak) {
  // The three effects with the highest peaks, each started so that its peak falls on the
  // crest of a tune as loud as a tune may be (a low sine peaking at -8 dBFS, the most
  // BundledSoundsTest lets a tune peak): worse than a game ever gets.
  std::vector<Pcm> effects;
  for (const char* name : kEffects) effects.push_back(RenderEffect(EffectOf("", name)));
  std::sort(effects.begin(), effects.end(), [](const Pcm& a, const Pcm& b) {
    return std::abs(a.samples[PeakAt(a.samples)]) > std::abs(b.samples[PeakAt(b.samples)]);
  });
  std::vector<int16_t> tune(kSampleRate);  // 100 Hz: whole periods in a second
  for (size_t i = 0; i < tune.size(); ++i)
    tune[i] = static_cast<int16_t>(std::lround(32767 * std::pow(10.0, -8 / 20.0) * std::sin(2 * 3.14159265358979 * 100 * i / kSampleRate)));
  const size_t crest = kSampleRate + kSampleRate / 400;  // a quarter period into the second second
  Mixer mixer;
  mixer.SetMusic(tune, 0);
  std::vector<std::pair<size_t, size_t>> starts;  // sample, effect
  for (size_t e = 0; e < 3; ++e) starts.push_back({crest - PeakAt(effects[e].samples), e});
  std::sort(starts.begin(), starts.end());
  std::vector<int16_t> out(3 * kSampleRate);
  size_t at = 0;
  for (const auto& [start, e] : starts) {
    mixer.Render(std::span<int16_t>(out).subspan(at, start - at));
    at = start;
    mixer.Play(effects[e].samples);
  }
  mixer.Render(std::span<int16_t>(out).subspan(at));
  EXPECT_GT(std::abs(out[crest]), 24000) << "the peaks did meet";
  EXPECT_LT(TruePeakDecibels(ToUnit(out)), kStackedPeak);
}

TEST(MusicChangeTest, EveryChangeOfTuneIsSmooth) {
  // From the title to each campaign's tune, and from that to its second, at moments all
  // through the tunes: the jump from the sample before the change to the one after is
  // no larger than what the two tunes themselves do once in a thousand samples, and no
  // jump in the crossfade is larger than the largest of their own.
  std::map<std::string, RenderedTune> tunes;
  auto tune = [&](const std::string& name) -> const RenderedTune& {
    auto [at, added] = tunes.try_emplace(name);
    if (added) at->second = RenderTune(TuneNamed(name));
    return at->second;
  };
  std::map<std::string, std::pair<double, double>> own;  // 99.9th percentile, largest
  auto ownJumps = [&](const std::string& name) {
    auto [at, added] = own.try_emplace(name);
    if (added) {
      const std::vector<double> heard = ToUnit(Played(tune(name), 40));
      at->second = {JumpQuantile(heard, 0.999), LargestJump(heard)};
    }
    return at->second;
  };
  std::vector<std::pair<std::string, std::string>> changes;
  for (const Campaign& campaign : kCampaigns) {
    changes.push_back({"title", campaign.tunes[0]});
    if (campaign.tunes.size() > 1) changes.push_back({campaign.tunes[0], campaign.tunes[1]});
  }
  for (const auto& [from, to] : changes) {
    SCOPED_TRACE(from + " to " + to);
    const double usual = std::max(ownJumps(from).first, ownJumps(to).first);
    const double largest = std::max(ownJumps(from).second, ownJumps(to).second);
    for (int moment = 0; moment < 12; ++moment) {
      // The tune from `seconds` on, as if it had played up to there.
      const double seconds = 2 + 2.37 * moment;
      const auto skipped = static_cast<size_t>(seconds * kSampleRate);
      Mixer mixer;
      mixer.SetMusic(std::span<const int16_t>(tune(from).pcm.samples).subspan(skipped), 0);
      std::vector<int16_t> before(100);
      mixer.Render(before);
      mixer.SetMusic(tune(to).pcm.samples, tune(to).loopStart);
      std::vector<int16_t> after(static_cast<size_t>(Mixer::kCrossfadeSamples + kSampleRate / 10));
      mixer.Render(after);
      EXPECT_LE(std::abs(after.front() - before.back()) / 32768.0, usual) << "at " << seconds << " s";
      EXPECT_LE(LargestJump(ToUnit(after)), largest) << "at " << seconds << " s";
    }
  }
}

TEST(MusicChangeTest, ALoopingTuneFirstOpensAsWrittenNotOverItsEnding) {
  // The tunes that loop from their start: their first half second, the first time, holds
  // only the notes written there; what rings on from the end comes with the next time.
  for (const char* name : {"tutorial", "quest", "ember", "custom"}) {
    SCOPED_TRACE(name);
    Tune tune = TuneNamed(name);
    ASSERT_EQ(tune.loopStep, 0);
    const RenderedTune whole = RenderTune(tune);
    // The same tune with nothing after its first bar: nothing rings over its start.
    Tune first = tune;
    for (TuneVoice& voice : first.voices) {
      std::erase_if(voice.notes, [&](const TuneNote& note) { return note.step >= tune.stepsPerBar; });
    }
    const RenderedTune opening = RenderTune(first);
    const size_t half = kSampleRate / 2;
    ASSERT_GT(whole.loopStart, 0u) << "something rings past the end";
    for (size_t i = 0; i < half; ++i) ASSERT_EQ(whole.pcm.samples[i], opening.pcm.samples[i]) << "sample " << i;
  }
}

// The music's root-mean-square level over a stretch of what the mixer renders.
double LevelDecibels(const std::vector<int16_t>& s, size_t from, size_t to) {
  return RmsDecibels(ToUnit(std::span<const int16_t>(s).subspan(from, to - from)));
}

TEST(MusicChangeTest, TheMusicMakesWayForEveryJingleAndComesBack) {
  for (const Campaign& campaign : kCampaigns) {
    const RenderedTune tune = RenderTune(TuneNamed(campaign.tunes[0]));
    for (const char* jingle : kJingles) {
      SCOPED_TRACE(std::string(campaign.dir) + ": " + jingle);
      const Pcm effect = RenderEffect(EffectOf(campaign.dir, jingle));
      // The music alone (the effects at 0), with the jingle and without it.
      auto render = [&](bool withJingle) {
        Mixer mixer;
        mixer.SetVolumes({0, 100, false});
        mixer.SetMusic(tune.pcm.samples, tune.loopStart);
        std::vector<int16_t> lead(4 * kSampleRate), rest(effect.samples.size() + kSampleRate);
        mixer.Render(lead);
        if (withJingle) mixer.Play(effect.samples, EffectVariants().Next(SoundNamed(jingle).value()));
        mixer.Render(rest);
        return rest;
      };
      const std::vector<int16_t> plain = render(false), ducked = render(true);
      const size_t from = kSampleRate / 10, to = effect.samples.size();
      EXPECT_LE(LevelDecibels(ducked, from, to) - LevelDecibels(plain, from, to), -6.0);
      const size_t back = to + kSampleRate * 35 / 100;
      EXPECT_EQ(std::vector<int16_t>(ducked.begin() + static_cast<ptrdiff_t>(back), ducked.end()),
                std::vector<int16_t>(plain.begin() + static_cast<ptrdiff_t>(back), plain.end()))
          << "back in full 350 ms after the jingle";
    }
  }
}

// The pitch classes (0: C, ..., 11: B) of the notes of pitched voices.
std::set<int> PitchClass(double frequency) {
  return {static_cast<int>(((std::lround(12 * std::log2(frequency / 440.0)) + 9) % 12 + 12) % 12)};
}

TEST(MusicChangeTest, TheJinglesAreInTheKeyOfTheCampaignsTunes) {
  for (const Campaign& campaign : kCampaigns) {
    for (const char* name : campaign.tunes) {
      const Tune tune = TuneNamed(name);
      std::set<int> key;
      for (const TuneVoice& voice : tune.voices) {
        if (tune.instruments.at(voice.instrument).wave == Wave::kNoise) continue;
        for (const TuneNote& note : voice.notes) {
          for (double f : note.frequencies) key.merge(PitchClass(f));
        }
      }
      for (const char* jingle : kJingles) {
        SCOPED_TRACE(std::string(name) + ": " + jingle);
        for (const EffectLayer& layer : EffectOf(campaign.dir, jingle).layers) {
          std::set<int> notes = PitchClass(layer.frequency);
          if (layer.voice.arpeggioRate > 0) {  // else only its first step sounds
            for (double step : layer.voice.arpeggio) notes.merge(PitchClass(layer.frequency * std::exp2(step / 12)));
          }
          for (int pitch : notes) EXPECT_TRUE(key.count(pitch)) << "pitch class " << pitch;
        }
      }
    }
  }
}

TEST(EffectVariantTest, StepsAndBlowsComeInThreeVariantsAtLeastNeverTwiceInARow) {
  for (Sound sound : {Sound::kStep, Sound::kBlow, Sound::kBlowBlock, Sound::kBlowOrc, Sound::kBlowTroll}) {
    SCOPED_TRACE(std::string(SoundName(sound)));
    const Pcm effect = RenderEffect(EffectOf("", std::string(SoundName(sound))));
    EffectVariants variants;
    std::vector<std::vector<int16_t>> heard;
    for (int i = 0; i < 12; ++i) {
      Mixer mixer;
      mixer.Play(effect.samples, variants.Next(sound));
      std::vector<int16_t> out(effect.samples.size() * 11 / 10);
      mixer.Render(out);
      heard.push_back(std::move(out));
    }
    EXPECT_TRUE(std::equal(effect.samples.begin(), effect.samples.end(), heard[0].begin())) << "the first as written";
    // Different as heard: what one leaves of another is at most 6 dB under it.
    auto differ = [](const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
      std::vector<double> difference(a.size());
      for (size_t i = 0; i < a.size(); ++i) difference[i] = (a[i] - b[i]) / 32768.0;
      return RmsDecibels(difference) - RmsDecibels(ToUnit(a)) > -6;
    };
    std::vector<std::vector<int16_t>> kinds;
    for (size_t i = 0; i < heard.size(); ++i) {
      if (i > 0) {
        EXPECT_TRUE(differ(heard[i], heard[i - 1])) << "play " << i << " like the one before";
      }
      if (std::none_of(kinds.begin(), kinds.end(), [&](const auto& k) { return !differ(heard[i], k); }))
        kinds.push_back(heard[i]);
    }
    EXPECT_GE(kinds.size(), 3u);
  }
}

}  // namespace
}  // namespace runeward::audio
