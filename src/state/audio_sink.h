#pragma once
// Where the game's sounds go: the host's audio output. The game tells it what starts
// and never waits for it; a sink never touches the game.

#include <string>

#include "state/sound.h"

namespace runeward::audio {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // An effect starts now. A campaign directory (a DOS name in the data directory, or
  // empty) may hold its own WAV of the effect, which then wins.
  virtual void PlayEffect(Sound sound, const std::string& campaignDir) = 0;
  // The tune NAME from now on: the campaign directory's own NAME.txt, else the data's
  // music\NAME.txt, else silence. The tune that is already playing carries on.
  virtual void PlayMusic(const std::string& campaignDir, const std::string& name) = 0;
};

}  // namespace runeward::audio
