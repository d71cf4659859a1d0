#include "editor/play_snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward::editor {
namespace {

// Writes v into one place of every part a snapshot keeps.
void Mark(Game& g, int v) {
  g.score = static_cast<int16_t>(v);
  g.objective = std::to_string(v);
  g.mapGrid.Set(3, 4, static_cast<char>('a' + v));
  g.monsterTable[2].kind = static_cast<int16_t>(v);
  g.effectList[5].life = static_cast<int16_t>(v);
  g.tileSheet[10] = static_cast<int16_t>(v);
  g.burstImage[3] = static_cast<int16_t>(v);
  g.fastModeImage[2] = static_cast<int16_t>(v);
}

// What Mark wrote, part by part.
std::vector<int> Marks(const Game& g) {
  return {g.score, std::stoi(g.objective), g.mapGrid.Get(3, 4) - 'a', g.monsterTable[2].kind,
          g.effectList[5].life, g.tileSheet[10], g.burstImage[3], g.fastModeImage[2]};
}

// Every part the snapshot keeps, changed after it was taken, is put back; what is no
// play state (a campaign to continue) is left alone.
TEST(PlaySnapshot, PutsBackEveryPartItKeeps) {
  testing::TestGame t;
  Mark(t.game, 1);
  const PlaySnapshot snapshot(t.game);
  Mark(t.game, 2);
  t.game.continueMap = 3;
  snapshot.Restore(t.game);
  EXPECT_EQ(Marks(t.game), std::vector<int>(8, 1));
  EXPECT_EQ(t.game.continueMap, 3);
}

}  // namespace
}  // namespace runeward::editor
