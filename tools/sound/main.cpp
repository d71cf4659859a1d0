// runeward-sound IN.txt OUT.wav [--loops N]
// runeward-sound --measure IN.txt...
// Renders an effect's parameters or a tune's notes (a text with a "tempo" line) into a WAV
// file to listen to while writing it; a tune is played through N times (2 by default), so
// that the join of its loop can be heard. --measure prints what the mix is aimed by: an
// effect's level (RMS, and what it loses through a 200 Hz high-pass of 12 dB an octave, and
// through two of them), its loudest moment and true peak;
// a tune's loop length, loudness (and through the high-pass), each voice's loudness
// alone, and the jumps between samples.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/measure.h"
#include "audio/synth.h"
#include "audio/tune.h"
#include "audio/wav.h"

namespace {

bool IsTune(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    auto words = runeward::audio::SplitWords(std::string_view(text).substr(at, end - at));
    if (!words.empty() && words[0] == "tempo") return true;
    at = end + 1;
  }
  return false;
}

std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream file(path, std::ios::binary);
  ok = static_cast<bool>(file);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void MeasureEffect(const std::string& name, const runeward::audio::Pcm& pcm) {
  using namespace runeward::audio;
  const std::vector<double> s = ToUnit(pcm.samples);
  const std::vector<double> high = HighPassed(s, 200);
  const double rms = RmsDecibels(s), once = RmsDecibels(high), twice = RmsDecibels(HighPassed(high, 200));
  std::printf("effect %-14s %5.2f s  rms %6.1f dB  hp200 %+5.1f  twice %+5.1f  loudest %6.1f LUFS  peak %5.1f dBTP\n",
              name.c_str(), static_cast<double>(s.size()) / kSampleRate, rms, once - rms, twice - rms,
              MaxMomentaryLoudness(s), TruePeakDecibels(s));
}

void MeasureTune(const std::string& name, const runeward::audio::Tune& tune) {
  using namespace runeward::audio;
  const RenderedTune whole = RenderTune(tune);
  // Once through from the start, then the loop once more: as a player hears it.
  std::vector<int16_t> heard = whole.pcm.samples;
  heard.insert(heard.end(), whole.pcm.samples.begin() + static_cast<long>(whole.loopStart), whole.pcm.samples.end());
  const std::vector<double> s = ToUnit(heard);
  const double lufs = IntegratedLoudness(s);
  std::printf("tune %-10s loop %5.1f s  %6.1f LUFS  hp200 %+5.1f LU  peak %5.1f dBTP  jump p99.9 %.4f max %.4f\n",
              name.c_str(), static_cast<double>(whole.pcm.samples.size() - whole.loopStart) / kSampleRate, lufs,
              IntegratedLoudness(HighPassed(s, 200)) - lufs, TruePeakDecibels(s), JumpQuantile(s, 0.999),
              LargestJump(s));
  for (size_t v = 0; v < tune.voices.size(); ++v) {
    Tune alone = tune;
    alone.voices = {tune.voices[v]};
    const RenderedTune one = RenderTune(alone);
    std::printf("  voice %-8s %6.1f LUFS\n", tune.voices[v].instrument.c_str(),
                IntegratedLoudness(ToUnit(one.pcm.samples)));
  }
}

int Measure(int argc, char** argv) {
  using namespace runeward::audio;
  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const std::string text = ReadAll(argv[i], ok);
    std::string name = argv[i];
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind(".txt"));
    try {
      if (!ok) throw std::runtime_error("cannot be read");
      if (IsTune(text)) MeasureTune(name, ParseTune(text));
      else MeasureEffect(name, RenderEffect(ParseEffect(text)));
    } catch (const std::exception& error) {
      std::cerr << argv[i] << ": " << error.what() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace runeward::audio;
  if (argc > 1 && std::string(argv[1]) == "--measure") return Measure(argc, argv);
  std::string in, out;
  int loops = 2;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--loops" && i + 1 < argc) loops = std::max(1, std::atoi(argv[++i]));
    else if (in.empty()) in = arg;
    else if (out.empty()) out = arg;
    else in.clear(), i = argc;
  }
  if (in.empty() || out.empty()) {
    std::cerr << "usage: runeward-sound IN.txt OUT.wav [--loops N]\n";
    return 2;
  }
  std::ifstream file(in, std::ios::binary);
  if (!file) {
    std::cerr << "runeward-sound: " << in << ": cannot be read\n";
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Pcm pcm;
  try {
    if (IsTune(text)) {
      RenderedTune tune = RenderTune(ParseTune(text));
      pcm = tune.pcm;
      for (int k = 1; k < loops; ++k)
        pcm.samples.insert(pcm.samples.end(), tune.pcm.samples.begin() + static_cast<long>(tune.loopStart),
                           tune.pcm.samples.end());
    } else {
      pcm = RenderEffect(ParseEffect(text));
    }
  } catch (const std::exception& error) {
    std::cerr << in << ":" << (std::string(error.what()).rfind("line ", 0) == 0 ? error.what() + 5 : error.what()) << "\n";
    return 1;
  }
  std::ofstream(out, std::ios::binary) << EncodeWav(pcm);
  return 0;
}
