#pragma once
// The game's side of sound: the calls its code makes where something audible happens.
// They note the sound in the game's sound log and hand it to the audio sink, if there
// is one; they change nothing of the game and never wait.

#include <string>

#include "state/sound.h"

namespace runeward {

struct Game;

void PlaySound(Game& g, audio::Sound sound);
// For an action the game repeats on every frame while its keys are held (a spell that
// cannot be cast): the sound starts once for each press, not on every frame.
void PlaySoundOncePerPress(Game& g, audio::Sound sound);

// The tune of the intro and the campaign selector.
void PlayTitleMusic(Game& g);
// The tune of the map just read from the campaign script: its "music" key, else the
// tune named like the campaign's directory; a custom map's is "custom".
void PlayMapMusic(Game& g);

}  // namespace runeward
