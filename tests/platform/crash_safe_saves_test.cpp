// Saves that a crash cannot lose: a child process saves the high-score table and the
// play screen's background over and over, as the game does, and is killed at a random
// moment, many times. Each file must then be one whole version, the old or a new one,
// and whatever the killed saves left behind must not stop the game from reading its
// files or saving again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "state/game.h"
#include "hosts/headless/headless_host.h"
#include "support/save_versions.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;

// Saves both files for ever, from version `first` on; never returns.
[[noreturn]] void SaveForEver(const fs::path& dir, int first) {
  HeadlessHost host;
  auto game = std::make_unique<Game>(host, dir);
  for (int k = first;; ++k) testing::SaveVersion(*game, k);
}

TEST(CrashSafeSaves, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const fs::path dir = testing::MakeTempDataDir();
  testing::SaveFirstVersion(dir);

  testing::FoundVersions found;
  testing::SaverProcess saver{[&dir](int first) { SaveForEver(dir, first); }};
  ASSERT_NO_FATAL_FAILURE(testing::EndSaversAtRandomMoments(
      saver, {.ends = kKills, .longestDelayMicros = 4000, .seed = 12345, .waitEvery = 10},
      testing::ChecksOfBothFiles(dir, found)));
  // The kills came at many moments, so saves were finished between them.
  EXPECT_GE(found.tableChanges, kKills / 10);

  testing::CheckLeftovers(dir, found);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
