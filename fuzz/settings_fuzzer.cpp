// Settings files: the fuzzed bytes are a player's settings.ini. Whatever it holds, the
// values used stay in their ranges, and the file is read without a failure.

#include <string_view>

#include "program/settings.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const SettingsResult result = ParseSettings(text, "settings.ini");
  const Settings& s = result.settings;
  if (s.scale < kMinScale || s.scale > kMaxScale) __builtin_trap();
  if (s.stickDeadZone < kMinDeadZone || s.stickDeadZone > kMaxDeadZone) __builtin_trap();
  return 0;
}
