// The game's reader of a campaign's script and the tools' reader take their keys from one
// table: every key of it reads the same into both, and a section that leaves a key out
// keeps or clears it alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/campaign_files.h"
#include "flow/campaign_script.h"
#include "support/test_game.h"

namespace runeward {
namespace {

// A setting's value as text, whatever its kind.
std::string ValueOf(const GameState& state, const ScriptSetting& setting) {
  return setting.text ? state.*setting.text : std::to_string(state.*setting.number);
}

TEST(SectionReaders, EveryKeyOfTheTableReadsAlikeInTheGameAndTheTools) {
  // Map 1 sets every key (each integer a number of its own), map 2 only its file.
  std::string script = "[MAP1]\r\n";
  int number = 0;
  for (const ScriptSetting& setting : ScriptSettings()) {
    script += setting.key;
    if (setting.value == SettingValue::kInteger) script += ", " + std::to_string(++number);
    if (setting.value == SettingValue::kText || setting.value == SettingValue::kTune)
      script += std::string(", Of-") + setting.key;
    script += "\r\n";
  }
  script += "[/MAP1]\r\n[MAP2]\r\nfilename, second\r\n[/MAP2]\r\n";
  testing::TestGame t;
  t.Write("camp/local.dat", script);

  std::vector<tools::Finding> findings;
  const std::vector<tools::MapSettings> maps = tools::ParseCampaignScript(t.game.files, "camp\\local.dat", findings);
  EXPECT_TRUE(findings.empty());
  ASSERT_EQ(maps.size(), 2u);
  Game& g = t.game;
  g.campaignDir = "camp";
  for (int n : {1, 2}) {
    g.mapNumber = static_cast<int16_t>(n);
    LoadMapSettings(g);
    ASSERT_EQ(g.campaignOver, 0);
    for (const ScriptSetting& setting : ScriptSettings()) {
      EXPECT_EQ(ValueOf(maps[n - 1], setting), ValueOf(g, setting)) << "map " << n << ", " << setting.key;
      if (n == 2 && std::string(setting.key) != "filename") {
        const bool cleared = ValueOf(g, setting) == (setting.text ? "" : "0");
        EXPECT_EQ(cleared, !setting.kept) << setting.key << " on a map that leaves it out";
      }
    }
  }
  EXPECT_EQ(g.objective, "of-objective") << "the objective in lower case";
  EXPECT_EQ(g.night, 0);
}

}  // namespace
}  // namespace runeward
