// The tune renderer of the browser page, a small program of its own that runs in a web
// worker (web/tune_worker.js): a tune takes a tenth of a second or more to render, which
// the game's thread must never spend. The worker hands it a tune's note text, this
// renders it with the game's synthesizer, and the worker posts the samples back.

#include <emscripten.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "audio/tune.h"

namespace {

std::string text;
runeward::audio::RenderedTune rendered;
std::string problem;

}  // namespace

// Room for the note text of the next tune, size bytes.
extern "C" EMSCRIPTEN_KEEPALIVE char* runeward_tune_text(int size) {
  text.assign(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  return text.data();
}

// Renders the note text: 1 and the samples, or 0 and the problem.
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_tune_render() {
  rendered = {};
  problem.clear();
  try {
    rendered = runeward::audio::RenderTune(runeward::audio::ParseTune(text));
    return 1;
  } catch (const std::exception& e) {
    problem = e.what();
    return 0;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* runeward_tune_samples() {
  return rendered.pcm.samples.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_tune_length() {
  return static_cast<int>(rendered.pcm.samples.size());
}
extern "C" EMSCRIPTEN_KEEPALIVE int runeward_tune_loop() {
  return static_cast<int>(rendered.loopStart);
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* runeward_tune_problem() { return problem.c_str(); }
