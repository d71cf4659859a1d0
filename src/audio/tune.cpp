#include "audio/tune.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace runeward::audio {

namespace {

constexpr double kLongestTune = 300;   // seconds
constexpr double kMostRinging = 2000;  // seconds of all the notes together, over some 40 in a tune

int WholeNumber(const std::string& key, const std::vector<std::string>& values, int low, int high) {
  if (values.size() != 1) throw std::runtime_error("\"" + key + "\" takes 1 value");
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(values[0], &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != values[0].size()) throw std::runtime_error("\"" + key + "\" needs a whole number, not \"" + values[0] + "\"");
  if (value < low || value > high)
    throw std::runtime_error("\"" + key + "\" must lie between " + std::to_string(low) + " and " + std::to_string(high));
  return value;
}

// One word of a note line: a note, a chord or a rest, with its length.
TuneNote ReadNote(const std::string& word, int step) {
  TuneNote note;
  note.step = step;
  std::string pitches = word;
  if (size_t colon = word.find(':'); colon != std::string::npos) {
    pitches = word.substr(0, colon);
    note.length = WholeNumber("length", {word.substr(colon + 1)}, 1, 1024);
  }
  if (pitches == "r") return note;
  size_t at = 0;
  while (true) {
    size_t plus = pitches.find('+', at);
    std::string name = pitches.substr(at, plus == std::string::npos ? std::string::npos : plus - at);
    double frequency = NoteFrequency(name);
    if (frequency == 0) throw std::runtime_error("\"" + word + "\" is not a note (C4, F#3:2, C4+E4:4, r:2)");
    note.frequencies.push_back(frequency);
    if (note.frequencies.size() > 8) throw std::runtime_error("\"" + word + "\" holds more than 8 notes");
    if (plus == std::string::npos) break;
    at = plus + 1;
  }
  return note;
}

}  // namespace

Tune ParseTune(std::string_view text) {
  Tune tune;
  enum class Section { kTop, kInstrument, kVoice } section = Section::kTop;
  Voice* instrument = nullptr;
  int barStart = 0;  // the step of the last bar line, for the bar check
  int loopLine = 0, lastLine = 1;
  std::vector<int> voiceLines;
  bool tempoGiven = false;
  auto checkBar = [&](int upTo, int line) {
    if (tune.stepsPerBar > 0 && upTo - barStart != tune.stepsPerBar)
      throw std::runtime_error("line " + std::to_string(line) + ": this bar holds " + std::to_string(upTo - barStart) +
                               " steps, not " + std::to_string(tune.stepsPerBar));
  };
  ForEachLineOfWords(text, [&](int number, const std::vector<std::string>& words) {
    lastLine = number;
    const std::string& key = words[0];
    std::vector<std::string> values(words.begin() + 1, words.end());
    if (key == "instrument" || key == "voice") {
      if (values.size() != 1) throw std::runtime_error("\"" + key + "\" takes a name");
      if (key == "instrument") {
        if (!tune.instruments.emplace(values[0], Voice{}).second)
          throw std::runtime_error("a second instrument \"" + values[0] + "\"");
        instrument = &tune.instruments[values[0]];
        section = Section::kInstrument;
      } else {
        if (!tune.instruments.count(values[0])) throw std::runtime_error("no instrument \"" + values[0] + "\" before this voice");
        if (tune.voices.size() == 8) throw std::runtime_error("at most 8 voices");
        tune.voices.push_back({values[0], {}, 0});
        voiceLines.push_back(number);
        barStart = 0;
        section = Section::kVoice;
      }
    } else if (section == Section::kVoice) {
      TuneVoice& voice = tune.voices.back();
      for (const std::string& word : words) {
        if (word == "|") {
          checkBar(voice.steps, number);
          barStart = voice.steps;
          continue;
        }
        voice.notes.push_back(ReadNote(word, voice.steps));
        voice.steps += voice.notes.back().length;
        if (voice.steps > 100000) throw std::runtime_error("the voice is too long");
      }
    } else if (key == "tempo") {
      tune.tempo = WholeNumber(key, values, 20, 400);
      tempoGiven = true;
    } else if (key == "steps") {
      tune.stepsPerBeat = WholeNumber(key, values, 1, 16);
    } else if (key == "bar") {
      tune.stepsPerBar = WholeNumber(key, values, 1, 256);
    } else if (key == "loop") {
      tune.loopStep = WholeNumber(key, values, 0, 100000);
      loopLine = number;
    } else if (section == Section::kInstrument) {
      if (!SetVoiceKey(*instrument, key, values)) throw std::runtime_error("unknown instrument key \"" + key + "\"");
    } else {
      throw std::runtime_error("unknown key \"" + key + "\" (instrument keys follow an \"instrument\" line)");
    }
  });
  auto fail = [&](int line, const std::string& message) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + message);
  };
  if (!tempoGiven) fail(1, "the tune has no \"tempo\"");
  if (tune.voices.empty()) fail(lastLine, "the tune has no voice");
  tune.steps = tune.voices.front().steps;
  for (size_t v = 0; v < tune.voices.size(); ++v) {
    if (tune.voices[v].steps == 0) fail(voiceLines[v], "voice " + std::to_string(v + 1) + " has no notes");
    if (tune.voices[v].steps != tune.steps)
      fail(voiceLines[v], "voice " + std::to_string(v + 1) + " is " + std::to_string(tune.voices[v].steps) +
                       " steps long, voice 1 " + std::to_string(tune.steps));
  }
  // Limits that keep a tune from taking the game's memory or time at start-up.
  const double seconds = tune.steps * tune.SecondsPerStep();
  if (seconds > kLongestTune)
    fail(lastLine, "the tune lasts " + std::to_string(std::lround(seconds)) + " s, more than " +
                       std::to_string(std::lround(kLongestTune)));
  double ringing = 0;
  for (const TuneVoice& voice : tune.voices) {
    const Voice& instrument = tune.instruments.at(voice.instrument);
    for (const TuneNote& note : voice.notes)
      ringing += static_cast<double>(note.frequencies.size()) * VoiceLength(instrument, note.length * tune.SecondsPerStep());
  }
  if (ringing > kMostRinging)
    fail(lastLine, "its notes ring for " + std::to_string(std::lround(ringing)) + " s in all, more than " +
                       std::to_string(std::lround(kMostRinging)));
  if (tune.loopStep >= tune.steps)
    fail(loopLine, "the loop starts at step " + std::to_string(tune.loopStep) + ", but the tune is " +
                       std::to_string(tune.steps) + " steps long");
  return tune;
}

RenderedTune RenderTune(const Tune& tune) {
  const double stepSamples = tune.SecondsPerStep() * kSampleRate;
  auto sampleAt = [&](int step) { return static_cast<size_t>(std::llround(step * stepSamples)); };
  const size_t total = sampleAt(tune.steps);
  const size_t loopStart = sampleAt(tune.loopStep);

  // The notes before the loop (the lead-in) and those of the loop apart: the loop is heard
  // again and again, the lead-in only once.
  std::vector<float> mix(total, 0.0f), leadIn(loopStart, 0.0f);
  for (const TuneVoice& voice : tune.voices) {
    const Voice& instrument = tune.instruments.at(voice.instrument);
    for (const TuneNote& note : voice.notes) {
      std::vector<float>& out = note.step < tune.loopStep ? leadIn : mix;
      for (double frequency : note.frequencies)
        RenderVoice(instrument, frequency, note.length * tune.SecondsPerStep(), out, sampleAt(note.step));
    }
  }
  // What rings on past the end is heard, when the tune loops, over the start of the loop;
  // but not the first time through, which opens on the loop as it is written. So the
  // opening of the loop comes twice: as first heard, then after the end as heard again,
  // from where the loop plays on (the loop's length is the same).
  const size_t loopLength = total - loopStart;
  const size_t opening = std::min(mix.size() - total, loopLength);
  std::vector<float> again(mix.begin() + static_cast<ptrdiff_t>(loopStart),
                           mix.begin() + static_cast<ptrdiff_t>(loopStart + opening));
  for (size_t i = total; i < mix.size(); ++i) again[(i - total) % loopLength] += mix[i];
  mix.resize(total);
  mix.insert(mix.end(), again.begin(), again.end());
  // The lead-in fades out of what still rings as the loop begins, which would otherwise be
  // heard at every turn of the loop.
  const size_t fade = std::min<size_t>(loopStart, kSampleRate / 50);
  for (size_t i = 0; i < loopStart; ++i) {
    float keep = i + fade < loopStart ? 1.0f : static_cast<float>(loopStart - i) / static_cast<float>(fade + 1);
    mix[i] += leadIn[i] * keep;
  }

  RenderedTune rendered;
  rendered.pcm = ToPcm(mix);
  rendered.loopStart = loopStart + opening;
  return rendered;
}

}  // namespace runeward::audio
