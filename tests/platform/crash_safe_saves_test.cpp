// Saves that a crash cannot lose: a child process saves the high-score table and the
// play screen's background over and over, as the game does, and is killed at a random
// moment, many times. Each file must then be one whole version, the old or a new one,
// and whatever the killed saves left behind must not stop the game from reading its
// files or saving again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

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

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay(0, 4000);  // microseconds
  testing::FoundVersions found;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        SaveForEver(dir, found.table + 1);
      } catch (...) {
        ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    if (kill % 10 == 0) {
      // Every tenth kill waits for a finished save first, however slow the disk is, so
      // that kills land both inside saves and between them.
      for (int wait = 0; wait < 5000; ++wait) {
        if (testing::TableVersion(testing::ReadFile(dir / "camp" / "high.txt")) > found.table) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << status;
    ASSERT_NO_FATAL_FAILURE(found.CheckAfterEnd(dir, kill));
  }
  // The kills came at many moments, so saves were finished between them.
  EXPECT_GE(found.tableChanges, kKills / 10);

  testing::CheckLeftovers(dir, found);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
