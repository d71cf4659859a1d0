#pragma once
// Tunes as note text: a tempo, instruments made with the synthesizer's voice keys, a few
// voices of notes and a loop point.
//
//   tempo 100            beats a minute
//   steps 4              steps a beat (4: a step is a sixteenth note); the default
//   bar 16               steps a bar: the '|' bar lines in the voices are checked
//   loop 32              the step the tune loops back to from its end (default 0)
//   instrument NAME      the voice keys that follow (wave, duty, attack, ...) make it;
//                        `sustain note` holds each note for its written length
//   voice NAME           the note lines that follow are played on instrument NAME
//
// A note line holds notes such as `C4`, `F#3:2` (two steps; one without a length),
// chords `C4+E4+G4:4` (up to 8 notes), rests `r:4` and bar lines `|`. Every voice must be
// as long as the others (at most 8 voices), the tune at most 5 minutes long and all of its
// notes together ring for at most 2000 seconds.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "audio/pcm.h"
#include "audio/synth.h"

namespace runeward::audio {

struct TuneNote {
  int step = 0;                    // where it starts
  int length = 1;                  // in steps
  std::vector<double> frequencies; // one, or a chord; none for a rest
};

struct TuneVoice {
  std::string instrument;
  std::vector<TuneNote> notes;
  int steps = 0;  // its whole length
};

struct Tune {
  double tempo = 120;
  int stepsPerBeat = 4;
  int stepsPerBar = 0;  // 0: bar lines are not checked
  int loopStep = 0;
  std::map<std::string, Voice> instruments;
  std::vector<TuneVoice> voices;
  int steps = 0;  // the length of every voice

  double SecondsPerStep() const { return 60.0 / tempo / stepsPerBeat; }
};

// Reads a tune; a fault throws std::runtime_error "line N: ...".
Tune ParseTune(std::string_view text);

struct RenderedTune {
  Pcm pcm;
  size_t loopStart = 0;  // plays on from here after the last sample
};

// The tune once through; the notes that ring on past its end are laid over the start of
// the loop when it is heard again, so that it joins without a seam, and those of the
// lead-in before the loop fade out as it begins (in 20 ms), so that they are not heard at
// every turn. The samples hold the loop's opening twice: first as it is written, then at
// the end with what rings over it, and the tune plays on from loopStart, just after the
// first opening. Played from the start and on from loopStart, it is the tune as written,
// then its loop again and again.
RenderedTune RenderTune(const Tune& tune);

}  // namespace runeward::audio
