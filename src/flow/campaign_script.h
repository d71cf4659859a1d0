#pragma once
#include <optional>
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
  // Kept from the map before when a section leaves the key out; every other setting is
  // cleared when a section is found.
  bool kept = false;
};
// Every key a section may hold, in the order the keys are compared.
std::span<const ScriptSetting> ScriptSettings();
// True when the item, in lower case, is one of those keys.
bool IsScriptKey(const std::string& item);
// The setting whose key the item is (in lower case), or none.
const ScriptSetting* FindScriptSetting(const std::string& item);
// The settings a found section starts without: 0 and empty.
void ClearSectionSettings(GameState& state);

// One item of a script, with the line it begins on where the reader knows it (else 0).
struct SectionItem {
  std::string text;
  int line = 0;
};

// Where the readers of sections differ: the game reads its open channel and stops with a
// file error where the script is broken; the tools read a file of their own and report
// what is wrong instead.
class SectionItems {
 public:
  virtual ~SectionItems() = default;
  // The next item; none where no byte is left.
  virtual std::optional<SectionItem> Next() = 0;
  // True when no byte is left after the last item.
  virtual bool AtEnd() = 0;
  // What reading a text or integer setting's value came to.
  enum class Value { kRead, kSectionEnd, kFileEnd };
  // Reads the value of a text or integer setting (after its key) into the state.
  virtual Value ReadValue(const SectionItem& key, const ScriptSetting& setting, GameState& state) = 0;
  // A key of the table, found before its value is read.
  virtual void KeyFound(const SectionItem& /*key*/, const ScriptSetting& /*setting*/) {}
  // An item of the section that is neither a key nor the closing item: skipped.
  virtual void NotAKey(const SectionItem&) {}
  // A tune's name that is a key or the closing item, read as that next.
  virtual void TuneReadAsKey(const SectionItem& /*key*/, const SectionItem& /*name*/) {}
};

// Reads items up to the opening item of a section and gives it; none where the section is
// missing. The test for the file's end comes first, so an opening item that is the file's
// very last item counts as missing.
std::optional<SectionItem> FindSection(SectionItems& items, const std::string& opening);
// Reads the settings of a section into the state, from behind its opening item up to and
// with its closing item, in the game's order: each key compared with the table's keys, its
// value read, the objective put in lower case. False where the file ends first.
bool ReadSectionSettings(SectionItems& items, GameState& state, const std::string& closing);

// Reads the section of mapNumber from campaignDir\local.dat.
void LoadMapSettings(Game& g);
}  // namespace runeward
