#pragma once
// The synthesizer: one oscillator (square with a duty cycle, triangle, saw, sine or noise)
// shaped by an attack-sustain-decay envelope, with a pitch slide, vibrato, an arpeggio and
// a low-pass filter. A sound effect is a few such voices ("layers") mixed together; the
// tunes play their notes on the same voices.
//
// Effects are written as text, one `key value...` a line; a word that begins with '#'
// starts a comment:
//
//   wave square          square, triangle, saw, sine or noise
//   duty 0.25            the square's high part of each period, 0.05..0.95
//   note C5              the pitch by name (C4 is middle C, A4 is 440 Hz); or
//   freq 523.25          the pitch in Hz (for noise: how often a new value is drawn)
//   attack 0.005         seconds to rise to full volume
//   sustain 0.1          seconds held at full volume
//   decay 0.2            seconds to fall to silence
//   volume 0.5           the peak, as a part of full scale (0..1)
//   slide 12             the pitch moves this many semitones a second (negative: down)
//   vibrato 0.3 6        depth in semitones, rate in Hz
//   arpeggio 0 4 7       semitones added in turn to the pitch, over and over (with a last
//                        word `once`: one time through, then the last one is held) ...
//   arpeggio_rate 20     ... this many steps a second
//   lowpass 3000 500     the low-pass cutoff in Hz, gliding to the second value (optional);
//                        `lowpass 0` turns it off
//   seed 7               starts the noise generator (the same seed, the same noise)
//   delay 0.05           the layer starts this many seconds after the sound
//   layer                starts another layer, a copy of the one before it
//
// Rendering is deterministic: the noise comes from the layer's own generator.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/pcm.h"

namespace runeward::audio {

enum class Wave { kSquare, kTriangle, kSaw, kSine, kNoise };

// The timbre and shape of one voice.
struct Voice {
  Wave wave = Wave::kSquare;
  double duty = 0.5;
  double attack = 0.005, sustain = 0.1, decay = 0.1;  // seconds
  bool sustainNote = false;  // in tunes: hold each note for its written length
  double volume = 0.5;       // peak amplitude, 0..1 of full scale
  double slide = 0;          // semitones a second
  double vibratoDepth = 0, vibratoRate = 0;  // semitones, Hz
  std::vector<double> arpeggio;              // semitones, cycled
  bool arpeggioOnce = false;                 // ... or played once, holding the last
  double arpeggioRate = 0;                   // steps a second
  double lowpass = 0, lowpassEnd = 0;        // cutoff in Hz at the start and end; 0: off
  uint32_t seed = 1;
};

// One layer of an effect: a voice played at a pitch after a delay.
struct EffectLayer {
  Voice voice;
  double frequency = 440;
  double delay = 0;  // seconds
};

struct EffectParams {
  std::vector<EffectLayer> layers;
};

// The frequency of a note name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz); 0 when the
// name is not a note.
double NoteFrequency(std::string_view name);

// Sets one voice key (see above, without note/freq/delay/layer); returns false when the
// key is not a voice key, throws std::runtime_error with a reason for a bad value.
bool SetVoiceKey(Voice& voice, const std::string& key, const std::vector<std::string>& values);

// The seconds from the start of a voice to the end of its envelope, for a note held for
// `held` seconds (only used by a voice that sustains its notes).
double VoiceLength(const Voice& voice, double held);

// Adds a voice playing `frequency` from sample `start` of `out` (which grows as needed).
void RenderVoice(const Voice& voice, double frequency, double held, std::vector<float>& out, size_t start);

// Splits a line into words, dropping the comment from a word that begins with '#' on.
std::vector<std::string> SplitWords(std::string_view line);

// Calls `read(number, words)` for each line of `text` that holds words, numbering the
// lines from 1. A std::runtime_error out of `read` comes out as "line N: ...", unless its
// message names a line already.
void ForEachLineOfWords(std::string_view text,
                        const std::function<void(int number, const std::vector<std::string>& words)>& read);

// Reads an effect; a fault throws std::runtime_error "line N: ...".
EffectParams ParseEffect(std::string_view text);

// The effect's samples: as long as its longest layer, clipped to 16 bits.
Pcm RenderEffect(const EffectParams& effect);

// Floats in -1..1 to 16-bit samples, clipping what lies beyond.
Pcm ToPcm(const std::vector<float>& mix);

}  // namespace runeward::audio
