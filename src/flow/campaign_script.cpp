/*
 * Finds a map's section in the campaign script and reads its settings into the game state. One
 * table pairs each key with the field it sets; items come through SectionItems, and the table says
 * whether a value follows. LoadMapSettings runs the steps in order: find the section, clear what
 * the last map left, read up to the closing item. The clearing waits for a found section, so a
 * missing one leaves most settings as they were.
 */
#include "flow/campaign_script.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/text.h"

namespace runeward {

namespace {

constexpr int kScriptChannel = 1;

// A row fills the pointer its kind needs: text for kText and kTune, number for kNone and kInteger.
// The reader follows that pointer without a test, so a wrong pairing would go through a null
// member pointer.
const ScriptSetting kSettings[] = {
    {"night", SettingValue::kNone, nullptr, &GameState::night},
    {"filename", SettingValue::kText, &GameState::mapFileName, nullptr, true},
    {"tileset", SettingValue::kText, &GameState::tilesetName, nullptr, true},
    {"objective", SettingValue::kText, &GameState::objective, nullptr, true},
    {"screen-won", SettingValue::kText, &GameState::screenWon, nullptr, true},
    {"screen-lost", SettingValue::kText, &GameState::screenLost, nullptr, true},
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

const ScriptSetting* FindScriptSetting(const std::string& item) {
  const std::string lower = Lower(item);
  for (const ScriptSetting& setting : kSettings) {
    if (lower == setting.key) return &setting;
  }
  return nullptr;
}

bool IsScriptKey(const std::string& item) { return FindScriptSetting(item) != nullptr; }

void ClearSectionSettings(GameState& state) {
  for (const ScriptSetting& setting : kSettings) {
    // A section without a filename, say, plays the map file named before it.
    if (setting.kept) continue;
    if (setting.text) (state.*setting.text).clear();
    if (setting.number) state.*setting.number = 0;
  }
}

std::optional<SectionItem> FindSection(SectionItems& items, const std::string& opening) {
  for (;;) {
    std::optional<SectionItem> item = items.Next();
    if (!item || items.AtEnd()) return std::nullopt;
    if (item->text == opening) return item;
  }
}

bool ReadSectionSettings(SectionItems& items, GameState& state, const std::string& closing) {
  // An item read as a tune's name that is a key after all, to be read as one next.
  std::optional<SectionItem> pending;
  for (;;) {
    std::optional<SectionItem> key = pending ? std::move(pending) : items.Next();
    // A moved-from optional still counts as filled, so without this the loop would take the
    // emptied item again and never read on.
    pending.reset();
    if (!key) return false;
    if (const ScriptSetting* setting = FindScriptSetting(key->text)) {
      items.KeyFound(*key, *setting);
      switch (setting->value) {
        case SettingValue::kNone:
          state.*setting->number = 1;
          break;
        case SettingValue::kTune: {
          std::optional<SectionItem> name = items.Next();
          if (!name) return false;
          // With the items music, hint, Beware the name read is hint, a key: music stays as it was
          // and the next round reads Beware as the hint's value.
          if (IsScriptKey(name->text) || name->text == closing) {
            items.TuneReadAsKey(*key, *name);
            pending = std::move(name);
          } else {
            state.*setting->text = std::move(name->text);
          }
          break;
        }
        case SettingValue::kText:
        case SettingValue::kInteger:
          switch (items.ReadValue(*key, *setting, state)) {
            case SectionItems::Value::kRead: break;
            case SectionItems::Value::kSectionEnd: return true;
            case SectionItems::Value::kFileEnd: return false;
          }
          break;
      }
    } else if (key->text != closing) {
      items.NotAKey(*key);
    }
    // PlayerStep compares the objective with lower-case words such as leave_west.
    state.objective = Lower(state.objective);
    if (key->text == closing) return true;
  }
}

namespace {

// The script on the game's channel: items as the game reads them, a file error (Input
// past end of file, Type mismatch, Overflow) where it is broken.
class ChannelItems : public SectionItems {
 public:
  explicit ChannelItems(Files& files) : files_(files) {}
  std::optional<SectionItem> Next() override { return SectionItem{files_.ReadTextItem(kScriptChannel)}; }
  bool AtEnd() override { return files_.AtEnd(kScriptChannel); }
  Value ReadValue(const SectionItem&, const ScriptSetting& setting, GameState& state) override {
    if (setting.value == SettingValue::kText) {
      state.*setting.text = files_.ReadTextItem(kScriptChannel);
    } else {
      state.*setting.number = files_.ReadIntegerItem(kScriptChannel);
    }
    return Value::kRead;
  }

 private:
  Files& files_;
};

}  // namespace

void LoadMapSettings(Game& g) {
  g.cloudy = 0;
  g.rainy = 0;
  std::string script = g.campaignDir + "\\local.dat";
  g.files.Open(kScriptChannel, script, OpenMode::kReadText);

  const std::string opening = "[MAP" + std::to_string(g.mapNumber) + "]";
  const std::string closing = "[/MAP" + std::to_string(g.mapNumber) + "]";

  // Every search starts at the top of the script.
  ChannelItems items(g.files);
  if (!FindSection(items, opening)) {
    g.files.Close(kScriptChannel);
    // campaignOver tells WinMap to set up no further map, and mapLoopDone ends the play loop.
    g.campaignOver = 1;
    g.mapLoopDone = 1;
    return;
  }
  ClearSectionSettings(g);
  // The result needs no test: ChannelItems either gives an item or throws, so false cannot come
  // back here.
  ReadSectionSettings(items, g, closing);
  // LoadMap opens channel 1 too, so the script must be closed before the map is set up.
  g.files.Close(kScriptChannel);
}

}  // namespace runeward
