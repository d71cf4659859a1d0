#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/synth.h"

namespace runeward::audio {
namespace {

// The pitch of a stretch of samples, from the rising zero crossings in it.
double PitchByZeroCrossings(const Pcm& pcm, size_t from, size_t to) {
  size_t first = 0, last = 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (pcm.samples[i - 1] < 0 && pcm.samples[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kSampleRate) / static_cast<double>(last - first);
}

int Peak(const Pcm& pcm, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, pcm.samples.size()); ++i) peak = std::max(peak, std::abs(int{pcm.samples[i]}));
  return peak;
}

size_t Samples(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

struct ToneCase {
  const char* name;
  const char* text;
  double seconds;    // the whole length
  double pitch;      // Hz, in the held part; 0: not checked
  double peak;       // of full scale
};

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTest, LengthPeakAndPitchFollowTheParameters) {
  const ToneCase& c = GetParam();
  Pcm pcm = RenderEffect(ParseEffect(c.text));
  EXPECT_NEAR(static_cast<double>(pcm.samples.size()), static_cast<double>(Samples(c.seconds)), 2.0);
  EXPECT_NEAR(Peak(pcm) / 32767.0, c.peak, 0.06);
  if (c.pitch > 0) {
    // The held part: after the attack, before the decay.
    double pitch = PitchByZeroCrossings(pcm, Samples(0.02), Samples(0.2));
    EXPECT_NEAR(pitch, c.pitch, c.pitch * 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waves, ToneTest,
    ::testing::Values(
        ToneCase{"square", "wave square\nfreq 440\nattack 0.01\nsustain 0.2\ndecay 0.1\nvolume 0.5\n", 0.31, 440, 0.5},
        ToneCase{"narrow_square", "wave square\nduty 0.125\nnote A3\nattack 0.01\nsustain 0.2\ndecay 0.1\nvolume 0.8\n",
                 0.31, 220, 0.8},
        ToneCase{"triangle", "wave triangle\nnote C5\nattack 0.01\nsustain 0.2\ndecay 0.3\nvolume 0.6\n", 0.51, 523.25, 0.6},
        ToneCase{"saw", "wave saw\nfreq 330\nattack 0.01\nsustain 0.2\ndecay 0.05\nvolume 0.4\n", 0.26, 330, 0.4},
        ToneCase{"sine", "wave sine\nnote A5\nattack 0.01\nsustain 0.2\ndecay 0.05\nvolume 0.3\n", 0.26, 880, 0.3},
        ToneCase{"octave_arpeggio_held_on_its_first_step",
                 "wave sine\nfreq 300\narpeggio 12 0\narpeggio_rate 4\nattack 0.01\nsustain 0.2\ndecay 0.05\nvolume 0.3\n",
                 0.26, 600, 0.3},
        ToneCase{"late_layer_lengthens_the_sound",
                 "wave sine\nfreq 500\nattack 0.01\nsustain 0.2\ndecay 0.05\nvolume 0.3\nlayer\ndelay 0.5\n", 0.76, 500,
                 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthTest, SilentAfterTheEnvelopeOfEveryLayer) {
  // The early layer ends at 0.2 s, the late one starts at 0.4 s: silence between them.
  Pcm pcm = RenderEffect(ParseEffect("wave square\nfreq 200\nattack 0.01\nsustain 0.1\ndecay 0.09\nvolume 0.7\n"
                                     "layer\nwave noise\nfreq 44100\ndelay 0.4\n"));
  EXPECT_GT(Peak(pcm, 0, Samples(0.15)), 20000);
  EXPECT_EQ(Peak(pcm, Samples(0.2) + 1, Samples(0.4)), 0);
  EXPECT_GT(Peak(pcm, Samples(0.41)), 10000);
  // The decay falls away smoothly: the last millisecond is nearly silent.
  EXPECT_LT(Peak(pcm, Samples(0.199), Samples(0.2)), 100);
}

TEST(SynthTest, SlideAndVibratoMoveThePitch) {
  // One octave up a second: the pitch doubles from the start to the end.
  Pcm slide = RenderEffect(ParseEffect("wave sine\nfreq 300\nslide 12\nattack 0.01\nsustain 1\ndecay 0.01\n"));
  EXPECT_NEAR(PitchByZeroCrossings(slide, Samples(0.02), Samples(0.1)), 300 * std::exp2(0.06), 6);
  EXPECT_NEAR(PitchByZeroCrossings(slide, Samples(0.92), Samples(1.0)), 300 * std::exp2(0.96), 12);
  // A vibrato of a semitone at 2 Hz: highest after a quarter of its period, lowest after three.
  Pcm vibrato = RenderEffect(ParseEffect("wave sine\nfreq 400\nvibrato 1 2\nattack 0.01\nsustain 1\ndecay 0.01\n"));
  double high = PitchByZeroCrossings(vibrato, Samples(0.1), Samples(0.15));
  double low = PitchByZeroCrossings(vibrato, Samples(0.35), Samples(0.4));
  EXPECT_GT(high, 400 * std::exp2(0.8 / 12));
  EXPECT_LT(low, 400 * std::exp2(-0.8 / 12));
}

TEST(SynthTest, ArpeggioStepsThroughItsNotes) {
  // Over and over, or once through and then held on its last note.
  const std::string tone = "wave sine\nfreq 400\narpeggio_rate 10\nattack 0.005\nsustain 0.5\n";
  Pcm cycled = RenderEffect(ParseEffect(tone + "arpeggio 0 7 12\n"));
  Pcm once = RenderEffect(ParseEffect(tone + "arpeggio 0 7 12 once\n"));
  const double fifth = 400 * std::exp2(7 / 12.0);
  const double cycledPitch[] = {400, fifth, 800, 400, fifth}, oncePitch[] = {400, fifth, 800, 800, 800};
  for (int k = 0; k < 5; ++k) {
    size_t from = Samples(k * 0.1 + 0.01), to = Samples(k * 0.1 + 0.09);
    EXPECT_NEAR(PitchByZeroCrossings(cycled, from, to), cycledPitch[k], cycledPitch[k] * 0.015) << "step " << k;
    EXPECT_NEAR(PitchByZeroCrossings(once, from, to), oncePitch[k], oncePitch[k] * 0.015) << "step " << k;
  }
}

TEST(SynthTest, NoiseIsNotPeriodicAndFollowsItsSeed) {
  const char* text = "wave noise\nfreq 44100\nattack 0.001\nsustain 0.3\ndecay 0.01\nvolume 0.5\nseed 5\n";
  Pcm a = RenderEffect(ParseEffect(text));
  Pcm b = RenderEffect(ParseEffect(text));
  EXPECT_EQ(a.samples, b.samples);
  // Compared with itself shifted by any lag up to 50 ms, white noise stays uncorrelated.
  const size_t from = Samples(0.01), count = Samples(0.2);
  double energy = 0;
  for (size_t i = from; i < from + count; ++i) energy += static_cast<double>(a.samples[i]) * a.samples[i];
  double worst = 0;
  for (size_t lag = 1; lag < Samples(0.05); ++lag) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += static_cast<double>(a.samples[i]) * a.samples[i + lag];
    worst = std::max(worst, std::abs(sum) / energy);
  }
  EXPECT_LT(worst, 0.1);
  Pcm other = RenderEffect(ParseEffect(std::string(text) + "seed 6\n"));
  EXPECT_NE(a.samples, other.samples);
}

// The energy of the differences between neighbouring samples: high frequencies.
double Roughness(const Pcm& pcm) {
  double sum = 0;
  for (size_t i = 1; i < pcm.samples.size(); ++i) {
    double d = static_cast<double>(pcm.samples[i]) - pcm.samples[i - 1];
    sum += d * d;
  }
  return sum;
}

TEST(SynthTest, LowPassTakesAwayHighFrequencies) {
  const std::string noise = "wave noise\nfreq 44100\nattack 0.001\nsustain 0.2\ndecay 0.01\nvolume 0.5\n";
  double open = Roughness(RenderEffect(ParseEffect(noise)));
  double at4k = Roughness(RenderEffect(ParseEffect(noise + "lowpass 4000\n")));
  double at500 = Roughness(RenderEffect(ParseEffect(noise + "lowpass 500\n")));
  EXPECT_LT(at4k, open * 0.5);
  EXPECT_LT(at500, at4k * 0.2);
  // A sweep down ends darker than it starts.
  Pcm sweep = RenderEffect(ParseEffect(noise + "lowpass 8000 200\n"));
  Pcm first{{sweep.samples.begin(), sweep.samples.begin() + Samples(0.05)}};
  Pcm last{{sweep.samples.begin() + Samples(0.15), sweep.samples.begin() + Samples(0.2)}};
  EXPECT_LT(Roughness(last), Roughness(first) * 0.2);
}

// The power of the samples' component at a whole number of Hz, over a whole second.
double PowerAt(const std::vector<float>& second, int hertz) {
  double re = 0, im = 0;
  for (size_t i = 0; i < second.size(); ++i) {
    const double angle = 2 * 3.14159265358979323846 * hertz * static_cast<double>(i) / 44100;
    re += second[i] * std::cos(angle), im += second[i] * std::sin(angle);
  }
  return re * re + im * im;
}

TEST(SynthTest, HighWavesAreBandLimited) {
  // At A7 (3520 Hz) or E6 (1320 Hz, near enough) a second holds whole periods of every
  // harmonic and of every alias folded back from above the Nyquist frequency: the
  // strongest alias against the fundamental.
  struct Case {
    const char* wave;
    double frequency;
    double lowestDecibels;  // the alias at most this far under the fundamental
  } cases[] = {
      {"triangle", 3520, -80},  // drawn without its corners, only 34 dB
      {"triangle", 1320, -55},  // drawn without its corners, 49 dB
      {"square", 3520, -26},    // the other two are band-limited by their steps only
      {"saw", 3520, -26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    Voice voice;
    SetVoiceKey(voice, "wave", {c.wave});
    voice.attack = 0.001, voice.sustain = 1.2, voice.decay = 0.01, voice.volume = 0.5;
    std::vector<float> out;
    const int f = static_cast<int>(c.frequency);
    RenderVoice(voice, c.frequency, 0, out, 0);
    const std::vector<float> second(out.begin() + 4410, out.begin() + 4410 + 44100);
    const double fundamental = PowerAt(second, f);
    double strongest = 0;
    for (int n = 22050 / f + 1; n < 80; ++n) {  // the harmonics above 22,050 Hz, folded back
      const int folded = std::abs(n * f - 44100 * ((n * f + 22050) / 44100));
      if (folded % f != 0) strongest = std::max(strongest, PowerAt(second, folded));
    }
    EXPECT_LT(10 * std::log10(strongest / fundamental), c.lowestDecibels);
  }
}

TEST(SynthTest, LoudLayersClipInsteadOfWrappingAround) {
  const std::string one = "wave square\nfreq 100\nvolume 1\nsustain 0.1\n";
  Pcm single = RenderEffect(ParseEffect(one));
  Pcm triple = RenderEffect(ParseEffect(one + "layer\nlayer\n"));
  ASSERT_EQ(single.samples.size(), triple.samples.size());
  int loud = 0;
  for (size_t i = Samples(0.01); i < Samples(0.1); ++i) {
    if (std::abs(single.samples[i]) < 16000) continue;
    ++loud;
    ASSERT_EQ(triple.samples[i], single.samples[i] > 0 ? 32767 : -32767) << "sample " << i;
  }
  EXPECT_GT(loud, Samples(0.08));
}

TEST(SynthTest, NoteNames) {
  EXPECT_DOUBLE_EQ(NoteFrequency("A4"), 440);
  EXPECT_NEAR(NoteFrequency("C4"), 261.63, 0.01);
  EXPECT_NEAR(NoteFrequency("C#4"), NoteFrequency("Db4"), 1e-9);
  EXPECT_NEAR(NoteFrequency("B3") * std::exp2(1 / 12.0), NoteFrequency("C4"), 1e-9);
  EXPECT_DOUBLE_EQ(NoteFrequency("a5"), 880);
  for (const char* bad : {"", "A", "H4", "A#", "A44", "Ax4", "A9"}) EXPECT_EQ(NoteFrequency(bad), 0) << bad;
}

struct ErrorCase {
  const char* text;
  const char* message;
};

class EffectErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EffectErrorTest, NamesTheLine) {
  try {
    ParseEffect(GetParam().text);
    FAIL() << "no error for: " << GetParam().text;
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectErrorTest,
    ::testing::Values(
        ErrorCase{"wave square\n\n  # a comment\nwobble 3\n", "line 4: unknown key \"wobble\""},
        ErrorCase{"wave organ\n", "line 1: no wave \"organ\" (square, triangle, saw, sine or noise)"},
        ErrorCase{"wave sine\r\nduty 1.5\r\n", "line 2: \"duty\" must lie between 0.05 and 0.95, not 1.5"},
        ErrorCase{"volume loud\n", "line 1: \"volume\" needs a number, not \"loud\""},
        ErrorCase{"attack 0.1 0.2\n", "line 1: \"attack\" takes 1 value, not 2"},
        ErrorCase{"vibrato 0.5\n", "line 1: \"vibrato\" takes 2 values, not 1"},
        ErrorCase{"arpeggio once\n", "line 1: \"arpeggio\" takes 1 to 16 values, not 0"},
        ErrorCase{"note H2\n", "line 1: \"H2\" is not a note such as C4, F#3 or Bb5"},
        ErrorCase{"layer\nwave sine\n", "line 1: \"layer\" starts a second layer: the first needs its keys before it"},
        ErrorCase{"wave sine\nsustain note\n", "line 2: \"sustain note\" is for the instruments of tunes"},
        ErrorCase{"# nothing but a comment\n\n", "line 1: the effect has no keys"}));

}  // namespace
}  // namespace runeward::audio
