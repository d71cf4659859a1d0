#pragma once
// The sound's side of the command line: the volumes and mute for one run, which win
// over the settings file, and the mixed sound of a headless run written as a WAV.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "audio/sound_bank.h"
#include "program/settings.h"

namespace runeward {

struct SoundOptions {
  std::optional<int> soundVolume;  // --sound-volume N
  std::optional<int> musicVolume;  // --music-volume N
  bool mute = false;               // --mute
  std::string audioOut;            // --audio-out FILE
};

void AddSoundOptions(CLI::App& app, SoundOptions& options);

// What is heard: the settings file's choices (the defaults for a run that reads none),
// then the command line's.
audio::SoundSettings ChosenSound(const SoundOptions& options, const Settings& file);

}  // namespace runeward
