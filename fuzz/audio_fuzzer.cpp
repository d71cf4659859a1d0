// The sounds and tunes a campaign may bring: the first byte picks the reader, the rest
// is a WAV file, an effect's parameters or a tune's notes, rendered when it reads.
// A reader's refusal (nullopt, or std::runtime_error from the parsers) is a good end.

#include <stdexcept>
#include <string>
#include <string_view>

#include "audio/synth.h"
#include "audio/tune.h"
#include "audio/wav.h"

using namespace runeward::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 3) {
      case 0: {
        std::string problem;
        auto pcm = DecodeWav(bytes, problem);
        if (!pcm && problem.empty()) __builtin_trap();  // a refusal always says why
        break;
      }
      case 1:
        (void)RenderEffect(ParseEffect(bytes));
        break;
      default: {
        RenderedTune tune = RenderTune(ParseTune(bytes));
        if (tune.loopStart >= tune.pcm.samples.size()) __builtin_trap();
        break;
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
