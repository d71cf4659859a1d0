/*
 * Binds the sound options of the command line and merges them with the settings file into the
 * values the audio starts from. ChosenSound must run after the parse, which fills the
 * SoundOptions.
 */
#include "hosts/sdl/sound_options.h"

namespace runeward {

void AddSoundOptions(CLI::App& app, SoundOptions& options) {
  app.add_option("--sound-volume", options.soundVolume,
                 "how loud the sound effects are, 0 (silent) to 100 percent")
      ->type_name("N")
      ->check(CLI::Range(0, kMaxVolume));
  app.add_option("--music-volume", options.musicVolume,
                 "how loud the music is, 0 (silent) to 100 percent")
      ->type_name("N")
      ->check(CLI::Range(0, kMaxVolume));
  app.add_flag("--mute", options.mute, "start with the sound muted (F9 brings it back)");
  app.add_option("--audio-out", options.audioOut,
                 "headless: write everything heard, mixed, to FILE as a 16-bit WAV whose "
                 "sample n plays at 12:00:00 + n / 44100 of the virtual clock")
      ->type_name("FILE");
}

audio::SoundSettings ChosenSound(const SoundOptions& options, const Settings& file) {
  audio::SoundSettings chosen;
  // A volume of 0 still counts as given: --sound-volume 0 over 70 in the file yields 0, not 70.
  chosen.volumes.sound = options.soundVolume.value_or(file.soundVolume);
  chosen.volumes.music = options.musicVolume.value_or(file.musicVolume);
  // Mute comes from the command line alone, the step sound from the file alone.
  chosen.volumes.muted = options.mute;
  chosen.stepSound = file.stepSound;
  return chosen;
}

}  // namespace runeward
