#pragma once
// WAV files: the game writes 16-bit mono PCM at kSampleRate and reads what authors are
// likely to bring.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "audio/pcm.h"

namespace runeward::audio {

// A RIFF WAVE file of PCM 16-bit mono samples at kSampleRate.
std::string EncodeWav(const Pcm& pcm);

// The header of a WAV of 16-bit mono samples at kSampleRate that is written as it
// plays, before its length is known: kStreamHeaderBytes, the samples right after it. It
// is written first with a length of 0 and again over itself once the samples are all
// there. Up to 4 GB of samples it is a RIFF WAVE file whose room for the 64-bit sizes is
// an ignored "JUNK" chunk; past that the same bytes become an RF64 file, the 64-bit
// sizes in its "ds64" chunk (EBU Tech 3306), so that no size ever wraps.
inline constexpr size_t kStreamHeaderBytes = 80;
std::string StreamHeader(uint64_t sampleCount);

// The most a WAV that the game reads may hold: its file (kMaxWavFileBytes), and its
// sound once read (kMaxWavSeconds at kSampleRate, 2.6 MB of samples). A longer sound is
// refused from its header, before anything of it is decoded, so that a file of a low
// rate cannot grow into gigabytes of samples.
inline constexpr uint64_t kMaxWavFileBytes = 16 << 20;
inline constexpr int kMaxWavSeconds = 30;

// Reads 8- or 16-bit PCM, mono or stereo (mixed down), at any rate (resampled to
// kSampleRate), of at most maxSeconds (a WAV the game plays: kMaxWavSeconds; a tool
// that reads back what the game wrote may allow more). Anything else, or a broken file,
// gives nullopt and a one-line reason in `problem`.
std::optional<Pcm> DecodeWav(std::string_view bytes, std::string& problem,
                             int maxSeconds = kMaxWavSeconds);

}  // namespace runeward::audio
