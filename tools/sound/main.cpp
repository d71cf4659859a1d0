// runeward-sound IN.txt OUT.wav [--loops N]
// Renders an effect's parameters or a tune's notes (a text with a "tempo" line) into a WAV
// file to listen to while writing it; a tune is played through N times (2 by default), so
// that the join of its loop can be heard.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  using namespace runeward::audio;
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
