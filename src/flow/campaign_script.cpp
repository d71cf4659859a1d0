#include "flow/campaign_script.h"

#include <string>

#include "platform/text.h"

namespace runeward {

namespace {

constexpr int kScriptChannel = 1;

// The settings of a section, in the order their keys are compared.
enum class Value { kNone, kText, kInteger };
struct Setting {
  const char* key;
  Value value;
  std::string GameState::*text;
  int16_t GameState::*number;
};

const Setting kSettings[] = {
    {"night", Value::kNone, nullptr, &GameState::night},
    {"filename", Value::kText, &GameState::mapFileName, nullptr},
    {"tileset", Value::kText, &GameState::tilesetName, nullptr},
    {"objective", Value::kText, &GameState::objective, nullptr},
    {"screen-won", Value::kText, &GameState::screenWon, nullptr},
    {"screen-lost", Value::kText, &GameState::screenLost, nullptr},
    {"orc-lighten-up", Value::kInteger, nullptr, &GameState::orcLightenUp},
    {"troll-lighten-up", Value::kInteger, nullptr, &GameState::trollLightenUp},
    {"orc-ghost", Value::kInteger, nullptr, &GameState::orcGhost},
    {"troll-ghost", Value::kInteger, nullptr, &GameState::trollGhost},
    {"cloudy", Value::kInteger, nullptr, &GameState::cloudy},
    {"rainy", Value::kInteger, nullptr, &GameState::rainy},
    {"map-picture", Value::kText, &GameState::mapPicture, nullptr},
};

}  // namespace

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
  for (;;) {
    std::string key = g.files.ReadTextItem(kScriptChannel);
    std::string lower = Lower(key);
    for (const Setting& setting : kSettings) {
      if (lower != setting.key) continue;
      switch (setting.value) {
        case Value::kNone:
          g.*setting.number = 1;
          break;
        case Value::kText:
          g.*setting.text = g.files.ReadTextItem(kScriptChannel);
          break;
        case Value::kInteger:
          g.*setting.number = g.files.ReadIntegerItem(kScriptChannel);
          break;
      }
    }
    g.objective = Lower(g.objective);
    if (key == closing) break;
  }
  g.files.Close(kScriptChannel);
}

}  // namespace runeward
