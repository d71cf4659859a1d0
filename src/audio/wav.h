#pragma once
// WAV files: the game writes 16-bit mono PCM at kSampleRate and reads what authors are
// likely to bring.

#include <optional>
#include <string>
#include <string_view>

#include "audio/pcm.h"

namespace runeward::audio {

// A RIFF WAVE file of PCM 16-bit mono samples at kSampleRate.
std::string EncodeWav(const Pcm& pcm);

// Reads 8- or 16-bit PCM, mono or stereo (mixed down), at any rate (resampled to
// kSampleRate). Anything else, or a broken file, gives nullopt and a one-line reason in
// `problem`.
std::optional<Pcm> DecodeWav(std::string_view bytes, std::string& problem);

}  // namespace runeward::audio
