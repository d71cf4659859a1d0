/*
 * Turns rendered samples into single figures for loudness, peak, level and steps between
 * neighbours, keeping no state between calls. Both loudness measures take the same path: the
 * samples are K-weighted, squared and averaged over overlapping blocks, and the resulting powers
 * are then either gated and averaged or searched for the largest. The filters start from silence
 * on every call, so a result depends on the arguments alone. Apart from ToUnit, which makes them,
 * the functions expect samples already scaled to parts of full scale.
 */
#include "audio/measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/pcm.h"

namespace runeward::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A second-order filter whose coefficients are already divided by a0, so Apply has no a0 term.
struct Biquad {
  double b0, b1, b2, a1, a2;
  std::vector<double> Apply(std::span<const double> in) const {
    std::vector<double> out(in.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double y = b0 * in[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      // The older value must be moved on before the newer one overwrites it.
      x2 = x1, x1 = in[i], y2 = y1, y1 = y;
      out[i] = y;
    }
    return out;
  }
};

// The two stages of the K weighting at the game's rate, from their analogue prototypes:
// a shelf that lifts what lies above 1.5 kHz by 4 dB, and a high-pass at 38 Hz.
std::vector<double> KWeighted(std::span<const double> samples) {
  const double rate = kSampleRate;
  double k = std::tan(kPi * 1681.974450955533 / rate);
  const double q1 = 0.7071752369554196;
  const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q1 + k * k;
  const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q1 + k * k) / a0,
                     2 * (k * k - 1) / a0, (1 - k / q1 + k * k) / a0};
  k = std::tan(kPi * 38.13547087602444 / rate);
  const double q2 = 0.5003270373238773;
  a0 = 1 + k / q2 + k * k;
  const Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
  const std::vector<double> shelved = shelf.Apply(samples);
  return highPass.Apply(shelved);
}

// The mean squares of the K-weighted sound's 400 ms blocks, a block every 100 ms.
std::vector<double> BlockPowers(std::span<const double> samples) {
  const size_t block = kSampleRate * 4 / 10, hop = kSampleRate / 10;
  std::vector<double> weighted = KWeighted(samples);
  // Padding guarantees at least one block, which MaxMomentaryLoudness relies on when it
  // dereferences the maximum.
  if (weighted.size() < block) weighted.resize(block, 0.0);
  // Running sums: squares[i] covers the first i samples, so a block's energy is one subtraction
  // however much the blocks overlap. 500 ms of sound gives two blocks, at 0 and 100 ms.
  std::vector<double> squares(weighted.size() + 1, 0.0);
  for (size_t i = 0; i < weighted.size(); ++i) squares[i + 1] = squares[i] + weighted[i] * weighted[i];
  std::vector<double> powers;
  for (size_t at = 0; at + block <= weighted.size(); at += hop)
    powers.push_back((squares[at + block] - squares[at]) / static_cast<double>(block));
  return powers;
}

double Lufs(double power) {
  return power > 0 ? -0.691 + 10 * std::log10(power) : -std::numeric_limits<double>::infinity();
}

// Averages powers, not decibels; 0 means that no block passed the gate.
double MeanAbove(const std::vector<double>& powers, double gate) {
  double sum = 0;
  size_t count = 0;
  for (double p : powers) {
    if (Lufs(p) > gate) sum += p, ++count;
  }
  return count ? sum / static_cast<double>(count) : 0;
}

std::vector<double> Jumps(std::span<const double> samples) {
  std::vector<double> jumps;
  for (size_t i = 1; i < samples.size(); ++i) jumps.push_back(std::abs(samples[i] - samples[i - 1]));
  return jumps;
}

}  // namespace

std::vector<double> ToUnit(std::span<const int16_t> samples) {
  std::vector<double> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] / 32768.0;
  return out;
}

double IntegratedLoudness(std::span<const double> samples) {
  const std::vector<double> powers = BlockPowers(samples);
  const double ungated = MeanAbove(powers, -70);
  if (ungated == 0) return -std::numeric_limits<double>::infinity();
  // Equally many blocks at -20 and -40 LUFS average about -23, so the gate lies near -33, the
  // quiet ones drop out and the result is -20.
  return Lufs(MeanAbove(powers, Lufs(ungated) - 10));
}

double MaxMomentaryLoudness(std::span<const double> samples) {
  const std::vector<double> powers = BlockPowers(samples);
  return Lufs(*std::max_element(powers.begin(), powers.end()));
}

double TruePeakDecibels(std::span<const double> samples) {
  // A windowed sinc of 16 taps a phase, for the three points between two samples.
  constexpr int kFactor = 4, kTaps = 16;
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  double kernel[kFactor][kTaps];
  for (int p = 1; p < kFactor; ++p) {
    for (int t = 0; t < kTaps; ++t) {
      // The distance from the wanted point to tap t: tap 7 gives -p/4 and tap 8 gives 1 - p/4. As
      // p starts at 1, x is never a whole number and the division below never meets zero.
      const double x = t - kTaps / 2 + 1 - static_cast<double>(p) / kFactor;
      const double window = 0.5 + 0.5 * std::cos(kPi * x / (kTaps / 2));
      kernel[p][t] = std::sin(kPi * x) / (kPi * x) * window;
    }
  }
  const auto n = static_cast<ptrdiff_t>(samples.size());
  for (ptrdiff_t i = 0; i + 1 < n; ++i) {
    for (int p = 1; p < kFactor; ++p) {
      double v = 0;
      for (int t = 0; t < kTaps; ++t) {
        // Signed, because the first points reach back before the sound (to -7 when i is 0);
        // samples beyond either end count as silence.
        const ptrdiff_t at = i - kTaps / 2 + 1 + t;
        if (at >= 0 && at < n) v += samples[static_cast<size_t>(at)] * kernel[p][t];
      }
      peak = std::max(peak, std::abs(v));
    }
  }
  // The floor makes silence read -240 dB instead of minus infinity.
  return 20 * std::log10(std::max(peak, 1e-12));
}

double RmsDecibels(std::span<const double> samples) {
  double sum = 0;
  for (double s : samples) sum += s * s;
  const double mean = samples.empty() ? 0 : sum / static_cast<double>(samples.size());
  return 10 * std::log10(std::max(mean, 1e-24));
}

std::vector<double> HighPassed(std::span<const double> samples, double frequency) {
  const double w = 2 * kPi * frequency / kSampleRate, alpha = std::sin(w) / (2 * std::sqrt(0.5));
  const double c = std::cos(w), a0 = 1 + alpha;
  const Biquad filter{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
  return filter.Apply(samples);
}

double LargestJump(std::span<const double> samples) {
  const std::vector<double> jumps = Jumps(samples);
  return jumps.empty() ? 0 : *std::max_element(jumps.begin(), jumps.end());
}

double JumpQuantile(std::span<const double> samples, double q) {
  std::vector<double> jumps = Jumps(samples);
  if (jumps.empty()) return 0;
  // Rounds down: with 11 jumps and q = 0.95, 9.5 becomes index 9, the second largest.
  const auto at = static_cast<size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(jumps.size() - 1));
  std::nth_element(jumps.begin(), jumps.begin() + static_cast<ptrdiff_t>(at), jumps.end());
  return jumps[at];
}

}  // namespace runeward::audio
