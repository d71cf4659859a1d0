#include "audio/synth.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace runeward::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kShortestAttack = 0.001;  // seconds: a softer start than a click
constexpr double kShortestDecay = 0.002;

double Number(const std::string& key, const std::string& word, double low, double high) {
  const char* begin = word.c_str();
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(begin, &end);
  if (end == begin || *end != '\0' || errno != 0 || !std::isfinite(value))
    throw std::runtime_error("\"" + key + "\" needs a number, not \"" + word + "\"");
  if (value < low || value > high) {
    auto text = [](double v) {
      std::string s = std::to_string(v);
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    throw std::runtime_error("\"" + key + "\" must lie between " + text(low) + " and " + text(high) + ", not " + word);
  }
  return value;
}

void Count(const std::string& key, const std::vector<std::string>& values, size_t least, size_t most) {
  if (values.size() < least || values.size() > most) {
    std::string wanted = least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
    throw std::runtime_error("\"" + key + "\" takes " + wanted + (most == 1 ? " value" : " values") + ", not " +
                             std::to_string(values.size()));
  }
}

// xorshift32: the noise of each voice, from its own seed.
struct NoiseGenerator {
  explicit NoiseGenerator(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
  uint32_t state;
};

// The band-limiting correction of a step in a waveform at phase 0 (polyBLEP), which keeps
// the square and the saw from ringing with aliases at high pitches.
double Blep(double phase, double step) {
  if (phase < step) {
    double t = phase / step;
    return t + t - t * t - 1;
  }
  if (phase > 1 - step) {
    double t = (phase - 1) / step;
    return t * t + t + t + 1;
  }
  return 0;
}

// The same for a corner, where the slope of a waveform turns (polyBLAMP, the integral of
// the step's correction): it rounds the triangle's points, which alias as its steps do.
// `distance` is from the corner in samples; the correction is for a turn of 2 a sample.
double Blamp(double distance) {
  const double t = 1 - std::abs(distance);
  return t > 0 ? t * t * t / 3 : 0;
}

// The triangle, rising through 0 at phase 0.25, at a pitch of `step` periods a sample.
// A high one is the sum of its odd harmonics below the Nyquist frequency, the last of
// them fading out as it nears it, so that nothing folds back; a lower one is drawn with
// its points rounded (its slope, 4 a period, turns by 8 a period at the foot and the top),
// and what still folds back comes from harmonics so high that it is too weak to hear.
double Triangle(double phase, double step) {
  constexpr double kAdditiveAbove = 1.0 / 26;  // 1,696 Hz: 7 harmonics or fewer
  if (step > kAdditiveAbove) {
    double sum = 0, sign = 1;
    const double angle = 2 * kPi * (phase - 0.25);
    for (int n = 1; n * step < 0.5; n += 2, sign = -sign) {
      const double fade = std::min(1.0, (0.5 - n * step) / 0.05);
      sum += sign * fade * std::sin(n * angle) / (n * n);
    }
    return 8 / (kPi * kPi) * sum;
  }
  const double turn = 4 * step;
  const double fromFoot = (phase < 0.5 ? phase : phase - 1) / step;
  return 1 - 4 * std::abs(phase - 0.5) + turn * Blamp(fromFoot) - turn * Blamp((phase - 0.5) / step);
}

}  // namespace

double NoteFrequency(std::string_view name) {
  if (name.size() < 2) return 0;
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  char letter = name[0];
  if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
  int octave = name[i] - '0';
  int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

bool SetVoiceKey(Voice& voice, const std::string& key, const std::vector<std::string>& values) {
  auto one = [&](double low, double high) {
    Count(key, values, 1, 1);
    return Number(key, values[0], low, high);
  };
  if (key == "wave") {
    Count(key, values, 1, 1);
    static const std::pair<const char*, Wave> kWaves[] = {
        {"square", Wave::kSquare}, {"triangle", Wave::kTriangle}, {"saw", Wave::kSaw},
        {"sine", Wave::kSine},     {"noise", Wave::kNoise}};
    for (const auto& [name, wave] : kWaves) {
      if (values[0] == name) {
        voice.wave = wave;
        return true;
      }
    }
    throw std::runtime_error("no wave \"" + values[0] + "\" (square, triangle, saw, sine or noise)");
  }
  if (key == "duty") voice.duty = one(0.05, 0.95);
  else if (key == "attack") voice.attack = one(0, 10);
  else if (key == "sustain") {
    Count(key, values, 1, 1);
    voice.sustainNote = values[0] == "note";
    if (!voice.sustainNote) voice.sustain = Number(key, values[0], 0, 10);
  } else if (key == "decay") voice.decay = one(0, 10);
  else if (key == "volume") voice.volume = one(0, 1);
  else if (key == "slide") voice.slide = one(-240, 240);
  else if (key == "vibrato") {
    Count(key, values, 2, 2);
    voice.vibratoDepth = Number(key, values[0], 0, 12);
    voice.vibratoRate = Number(key, values[1], 0, 50);
  } else if (key == "arpeggio") {
    voice.arpeggioOnce = !values.empty() && values.back() == "once";
    std::vector<std::string> steps(values.begin(), values.end() - (voice.arpeggioOnce ? 1 : 0));
    Count(key, steps, 1, 16);
    voice.arpeggio.clear();
    for (const auto& word : steps) voice.arpeggio.push_back(Number(key, word, -48, 48));
  } else if (key == "arpeggio_rate") voice.arpeggioRate = one(0, 200);
  else if (key == "lowpass") {
    Count(key, values, 1, 2);
    if (values.size() == 1 && values[0] == "0") {
      voice.lowpass = voice.lowpassEnd = 0;  // off
      return true;
    }
    voice.lowpass = Number(key, values[0], 20, 20000);
    voice.lowpassEnd = values.size() == 2 ? Number(key, values[1], 20, 20000) : voice.lowpass;
  } else if (key == "seed") voice.seed = static_cast<uint32_t>(one(0, 4294967295.0));
  else return false;
  return true;
}

double VoiceLength(const Voice& voice, double held) {
  double attack = std::max(voice.attack, kShortestAttack);
  double sustain = voice.sustainNote ? std::max(0.0, held - attack) : voice.sustain;
  return attack + sustain + std::max(voice.decay, kShortestDecay);
}

void RenderVoice(const Voice& voice, double frequency, double held, std::vector<float>& out, size_t start) {
  const double rate = kSampleRate;
  const double attack = std::max(voice.attack, kShortestAttack);
  const double sustain = voice.sustainNote ? std::max(0.0, held - attack) : voice.sustain;
  const double decay = std::max(voice.decay, kShortestDecay);
  const size_t count = static_cast<size_t>(std::lround(VoiceLength(voice, held) * rate));
  if (out.size() < start + count) out.resize(start + count, 0.0f);

  // A square of any duty is set to levels that average to nothing, its louder side at
  // full scale, so that it starts and ends without a thump and keeps its loudness.
  const double duty = voice.duty;
  const double wider = std::max(duty, 1 - duty);
  const double high = (1 - duty) / wider, low = -duty / wider;
  const double edge = (high - low) / 2;

  NoiseGenerator noise(voice.seed);
  float heldNoise = noise.Next();
  // The triangle and the saw start where they cross zero on the way up, as the sine does,
  // so that a note does not begin with a jump to the bottom of its wave.
  double phase = voice.wave == Wave::kTriangle ? 0.25 : voice.wave == Wave::kSaw ? 0.5 : 0;
  double low1 = 0, low2 = 0;
  const bool filtered = voice.lowpass > 0;
  const double cutoffRatio = filtered ? voice.lowpassEnd / voice.lowpass : 1;

  // Pitch and cutoff change slowly: they are worked out once every kControlSamples.
  constexpr size_t kControlSamples = 16;
  double step = 0, filterCoefficient = 0;
  const double top = voice.wave == Wave::kNoise ? rate : rate * 0.45;
  for (size_t i = 0; i < count; ++i) {
    const double t = i / rate;
    double envelope;
    if (t < attack) envelope = t / attack;
    else if (t < attack + sustain) envelope = 1;
    else {
      double fall = 1 - (t - attack - sustain) / decay;
      envelope = fall > 0 ? fall * fall : 0;
    }

    if (i % kControlSamples == 0) {
      double semitones = voice.slide * t;
      if (voice.vibratoDepth > 0) semitones += voice.vibratoDepth * std::sin(2 * kPi * voice.vibratoRate * t);
      if (!voice.arpeggio.empty()) {
        size_t k = voice.arpeggioRate > 0 ? static_cast<size_t>(t * voice.arpeggioRate) : 0;
        k = voice.arpeggioOnce ? std::min(k, voice.arpeggio.size() - 1) : k % voice.arpeggio.size();
        semitones += voice.arpeggio[k];
      }
      step = std::clamp(frequency * std::exp2(semitones / 12.0), 1.0, top) / rate;
      if (filtered) {
        double cutoff = voice.lowpass * std::pow(cutoffRatio, static_cast<double>(i) / count);
        filterCoefficient = 1 - std::exp(-2 * kPi * std::min(cutoff, rate * 0.45) / rate);
      }
    }

    double value = 0;
    switch (voice.wave) {
      case Wave::kSquare: {
        value = phase < duty ? high : low;
        value += edge * Blep(phase, step);
        double fallAt = phase - duty;
        if (fallAt < 0) fallAt += 1;
        value -= edge * Blep(fallAt, step);
        break;
      }
      case Wave::kTriangle: value = Triangle(phase, step); break;
      case Wave::kSaw: value = 2 * phase - 1 - Blep(phase, step); break;
      case Wave::kSine: value = std::sin(2 * kPi * phase); break;
      case Wave::kNoise: value = heldNoise; break;
    }
    phase += step;
    while (phase >= 1) {
      phase -= 1;
      if (voice.wave == Wave::kNoise) heldNoise = noise.Next();
    }

    if (filtered) {
      low1 += filterCoefficient * (value - low1);
      low2 += filterCoefficient * (low1 - low2);
      value = low2;
    }
    out[start + i] += static_cast<float>(voice.volume * envelope * value);
  }
}

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (char c : line) {
    if (c == '#' && word.empty()) break;  // a comment; F#3 is a note
    if (c == ' ' || c == '\t' || c == '\r') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void ForEachLineOfWords(std::string_view text,
                        const std::function<void(int number, const std::vector<std::string>& words)>& read) {
  int number = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    auto words = SplitWords(line);
    if (words.empty()) continue;
    try {
      read(number, words);
    } catch (const std::runtime_error& error) {
      std::string what = error.what();
      if (what.rfind("line ", 0) == 0) throw;
      throw std::runtime_error("line " + std::to_string(number) + ": " + what);
    }
  }
}

EffectParams ParseEffect(std::string_view text) {
  EffectParams effect;
  effect.layers.emplace_back();
  bool any = false;
  ForEachLineOfWords(text, [&](int, const std::vector<std::string>& words) {
    const std::string& key = words[0];
    std::vector<std::string> values(words.begin() + 1, words.end());
    EffectLayer& layer = effect.layers.back();
    if (key == "layer") {
      Count(key, values, 0, 0);
      if (!any) throw std::runtime_error("\"layer\" starts a second layer: the first needs its keys before it");
      if (effect.layers.size() == 8) throw std::runtime_error("at most 8 layers");
      effect.layers.push_back(layer);  // `layer` is not to be used after this
    } else if (key == "note") {
      Count(key, values, 1, 1);
      layer.frequency = NoteFrequency(values[0]);
      if (layer.frequency == 0) throw std::runtime_error("\"" + values[0] + "\" is not a note such as C4, F#3 or Bb5");
    } else if (key == "freq") {
      Count(key, values, 1, 1);
      layer.frequency = Number(key, values[0], 1, kSampleRate);
    } else if (key == "delay") {
      Count(key, values, 1, 1);
      layer.delay = Number(key, values[0], 0, 10);
    } else if (!SetVoiceKey(layer.voice, key, values)) {
      throw std::runtime_error("unknown key \"" + key + "\"");
    }
    if (effect.layers.back().voice.sustainNote) throw std::runtime_error("\"sustain note\" is for the instruments of tunes");
    any = true;
  });
  if (!any) throw std::runtime_error("line 1: the effect has no keys");
  return effect;
}

Pcm ToPcm(const std::vector<float>& mix) {
  Pcm pcm;
  pcm.samples.reserve(mix.size());
  for (float v : mix) pcm.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
  return pcm;
}

Pcm RenderEffect(const EffectParams& effect) {
  std::vector<float> mix;
  for (const EffectLayer& layer : effect.layers)
    RenderVoice(layer.voice, layer.frequency, 0, mix, static_cast<size_t>(std::lround(layer.delay * kSampleRate)));
  return ToPcm(mix);
}

}  // namespace runeward::audio
