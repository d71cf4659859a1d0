// The recorder's output read back: the fuzzed bytes are a session (polls, key bytes of
// the keyboard hook, typed characters), recorded as the window records it. The script it
// writes must read back as an input script, with the seed it was given and the same
// presses, releases and typed text, in order; anything else aborts.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "program/input_script.h"
#include "program/recorder.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Params params(data, size);
  const double seed = static_cast<double>(params.Word()) / (1 + params.Byte());
  InputRecorder recorder(seed);
  std::vector<ScriptCommand> expected;
  std::array<bool, 128> held{};
  int64_t frames = 0;
  while (params.restSize() > 0) {
    const uint8_t op = params.Byte();
    switch (op % 4) {
      case 0:
        frames += op / 4;
        recorder.BeginPoll(frames, (op & 4) != 0);
        break;
      case 1:
      case 2: {
        const uint8_t code = params.Byte();
        recorder.KeyByte(code);
        const int key = code & 0x7F;
        const bool down = (code & 0x80) == 0;
        if (held[key] != down) {
          held[key] = down;
          ScriptCommand c;
          c.kind = down ? ScriptCommand::Kind::kPress : ScriptCommand::Kind::kRelease;
          c.value = key;
          expected.push_back(c);
        }
        break;
      }
      case 3: {
        std::string typed;
        for (int n = op / 4 % 8; n > 0; --n) typed += static_cast<char>(params.Byte());
        recorder.Typed(typed);
        if (!typed.empty() && typed[0] != '\0') {
          std::string text;
          for (char c : typed) {
            if (c != '\n') text += c;
          }
          if (!text.empty()) {
            ScriptCommand c;
            c.kind = ScriptCommand::Kind::kType;
            c.text = text;
            expected.push_back(c);
          }
        }
        break;
      }
    }
  }
  const std::string script = recorder.Script(frames + 1, (size & 1) != 0);
  std::vector<ScriptCommand> commands;
  try {
    commands = ParseScript(script);
  } catch (const ScriptError& e) {
    fuzz::Fail(e.what(), "script", script);
  }
  const std::optional<double> read = ScriptSeed(commands);
  if (!read || *read != seed) fuzz::Fail("the seed does not read back", "script", script);
  std::vector<ScriptCommand> inputs;
  for (const ScriptCommand& c : commands) {
    if (c.kind == ScriptCommand::Kind::kPress || c.kind == ScriptCommand::Kind::kRelease ||
        c.kind == ScriptCommand::Kind::kType) {
      ScriptCommand bare;
      bare.kind = c.kind;
      bare.value = c.value;
      bare.text = c.text;
      inputs.push_back(bare);
    }
  }
  if (inputs != expected) fuzz::Fail("the input does not read back", "script", script);
  return 0;
}
