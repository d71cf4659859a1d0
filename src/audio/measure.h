#pragma once
// Measurements of rendered sound, for the tests and for writing sounds with
// runeward-sound: loudness as broadcasters measure it (ITU-R BS.1770: K-weighted, gated,
// in LUFS), the true peak between samples, levels through a small speaker's high-pass.

#include <cstdint>
#include <span>
#include <vector>

namespace runeward::audio {

// The samples (16-bit at the game's rate) as parts of full scale.
std::vector<double> ToUnit(std::span<const int16_t> samples);

// Integrated loudness in LUFS: 400 ms blocks, 75% overlapping, gated at -70 LUFS and
// 10 LU under the ungated mean. A sound shorter than a block is measured as one block
// of it followed by silence. -inf for silence.
double IntegratedLoudness(std::span<const double> samples);

// The loudest 400 ms of the sound in LUFS (its momentary loudness at its peak).
double MaxMomentaryLoudness(std::span<const double> samples);

// The peak, 4 times oversampled, in dB of full scale (dBTP).
double TruePeakDecibels(std::span<const double> samples);

// The root mean square in dB of full scale (a full-scale sine: -3 dB).
double RmsDecibels(std::span<const double> samples);

// Through a second-order Butterworth high-pass (as sox's `highpass F`).
std::vector<double> HighPassed(std::span<const double> samples, double frequency);

// The largest difference between two samples in a row, as a part of full scale.
double LargestJump(std::span<const double> samples);

// That difference's quantile q (0..1) over the whole sound.
double JumpQuantile(std::span<const double> samples, double q);

}  // namespace runeward::audio
