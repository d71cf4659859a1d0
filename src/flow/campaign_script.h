#pragma once
#include <span>
#include <string>

#include "state/game.h"

namespace runeward {

// A key of a section and what it sets: a flag (the key alone sets it to 1), or the text
// or number item that follows the key. A tune's name is a text item too, but one that
// spells a key (or the section's closing item) is read as that key instead, so that a
// reader that knows no tunes and passes over their key reads the section alike.
enum class SettingValue { kNone, kText, kInteger, kTune };
struct ScriptSetting {
  const char* key;  // compared with the key in lower case
  SettingValue value;
  std::string GameState::*text;
  int16_t GameState::*number;
};
// Every key a section may hold, in the order the keys are compared.
std::span<const ScriptSetting> ScriptSettings();
// True when the item, in lower case, is one of those keys.
bool IsScriptKey(const std::string& item);

// Reads the section of mapNumber from campaignDir\local.dat.
void LoadMapSettings(Game& g);
}  // namespace runeward
