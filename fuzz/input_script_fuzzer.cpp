// Input scripts: the fuzzed bytes are a script, parsed; a script that parses is played
// against a game waiting for keys.

#include "fuzz_support.h"
#include "graphics/keyboard.h"
#include "program/input_script.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)ParseScript(text);
  } catch (const ScriptError&) {
    return 0;
  }
  fuzz::ResetDataDir();
  // A script's screen and dump commands write where they are told, not into the data.
  fuzz::RunOnGame(
      [](Game& g) {
        for (int i = 0; i < 50; ++i) {
          WaitForKey(g, kAnyKey);
          WaitForKeyRelease(g, kAnyKey);
        }
      },
      text, 100);
  return 0;
}
