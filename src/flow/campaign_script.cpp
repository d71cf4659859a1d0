#include "flow/campaign_script.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/text.h"

namespace runeward {

namespace {

constexpr int kScriptChannel = 1;

const ScriptSetting kSettings[] = {
    {"night", SettingValue::kNone, nullptr, &GameState::night},
    {"filename", SettingValue::kText, &GameState::mapFileName, nullptr},
    {"tileset", SettingValue::kText, &GameState::tilesetName, nullptr},
    {"objective", SettingValue::kText, &GameState::objective, nullptr},
    {"screen-won", SettingValue::kText, &GameState::screenWon, nullptr},
    {"screen-lost", SettingValue::kText, &GameState::screenLost, nullptr},
    {"orc-lighten-up", SettingValue::kInteger, nullptr, &GameState::orcLightenUp},
    {"troll-lighten-up", SettingValue::kInteger, nullptr, &GameState::trollLightenUp},
    {"orc-ghost", SettingValue::kInteger, nullptr, &GameState::orcGhost},
    {"troll-ghost", SettingValue::kInteger, nullptr, &GameState::trollGhost},
    {"cloudy", SettingValue::kInteger, nullptr, &GameState::cloudy},
    {"rainy", SettingValue::kInteger, nullptr, &GameState::rainy},
    {"map-picture", SettingValue::kText, &GameState::mapPicture, nullptr},
    {"music", SettingValue::kTune, &GameState::music, nullptr},
    {"hint", SettingValue::kText, &GameState::hint, nullptr},
};

}  // namespace

std::span<const ScriptSetting> ScriptSettings() { return kSettings; }

bool IsScriptKey(const std::string& item) {
  const std::string lower = Lower(item);
  for (const ScriptSetting& setting : kSettings) {
    if (lower == setting.key) return true;
  }
  return false;
}

void LoadMapSettings(Game& g) {
  g.cloudy = 0;
  g.rainy = 0;
  std::string script = g.campaignDir + "\\local.dat";
  g.files.Open(kScriptChannel, script, OpenMode::kReadText);

  const std::string opening = "[MAP" + std::to_string(g.mapNumber) + "]";
  const std::string closing = "[/MAP" + std::to_string(g.mapNumber) + "]";

  // Every search starts at the top of the script. The end-of-file test comes first, so
  // an opening item that is the file's very last item counts as missing.
  bool missing = false;
  for (;;) {
    std::string item = g.files.ReadTextItem(kScriptChannel);
    if (g.files.AtEnd(kScriptChannel)) {
      missing = true;
      break;
    }
    if (item == opening) break;
  }
  if (missing) {
    g.files.Close(kScriptChannel);
    g.campaignOver = 1;
    g.mapLoopDone = 1;
    return;
  }

  g.night = 0;
  g.orcLightenUp = 0;
  g.trollLightenUp = 0;
  g.orcGhost = 0;
  g.trollGhost = 0;
  g.mapPicture.clear();
  g.music.clear();
  g.hint.clear();
  // An item read as a tune's name that is a key after all, to be read as one next.
  std::optional<std::string> pending;
  for (;;) {
    std::string key = pending ? *pending : g.files.ReadTextItem(kScriptChannel);
    pending.reset();
    std::string lower = Lower(key);
    for (const ScriptSetting& setting : kSettings) {
      if (lower != setting.key) continue;
      switch (setting.value) {
        case SettingValue::kNone:
          g.*setting.number = 1;
          break;
        case SettingValue::kText:
          g.*setting.text = g.files.ReadTextItem(kScriptChannel);
          break;
        case SettingValue::kInteger:
          g.*setting.number = g.files.ReadIntegerItem(kScriptChannel);
          break;
        case SettingValue::kTune: {
          std::string name = g.files.ReadTextItem(kScriptChannel);
          if (IsScriptKey(name) || name == closing) {
            pending = std::move(name);
          } else {
            g.*setting.text = std::move(name);
          }
          break;
        }
      }
    }
    g.objective = Lower(g.objective);
    if (key == closing) break;
  }
  g.files.Close(kScriptChannel);
}

}  // namespace runeward
