// Saves that a crash cannot lose, on Windows: a child process saves the high-score table
// and the play screen's background over and over, and is ended by TerminateProcess at a
// random moment, many times. Each file must then be one whole version, the old or a new
// one, and what the killed saves left behind must not stop the game from reading its
// files or saving again. The child is this test program, running the disabled saver.

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "state/game.h"
#include "hosts/headless/headless_host.h"
#include "platform/utf8_path.h"
#include "support/save_versions.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;

// The child: saves both files from version RUNEWARD_SAVER_FIRST on until it is ended
// (or two minutes have passed, so that a child nobody ends does not stay for ever).
TEST(KilledSaves, DISABLED_Saver) {
  const char* dir = std::getenv("RUNEWARD_SAVER_DIR");
  const char* first = std::getenv("RUNEWARD_SAVER_FIRST");
  if (!dir || !first) GTEST_SKIP() << "started only by the killing test";
  HeadlessHost host;
  Game game(host, PathFromUtf8(dir));
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (int k = std::atoi(first); std::chrono::steady_clock::now() < end; ++k) {
    testing::SaveVersion(game, k);
  }
}

TEST(KilledSaves, TerminatedSavesLeaveTheOldFileOrTheNewOneWhole) {
  const fs::path dir = testing::MakeTempDataDir();
  testing::SaveFirstVersion(dir);
  ::SetEnvironmentVariableW(L"RUNEWARD_SAVER_DIR", dir.c_str());

  testing::FoundVersions found;
  // A process starts slowly next to a save, so each end waits for the child's first
  // finished save (however slow the machine is), then lands at a random moment.
  testing::SaverProcess saver{"KilledSaves.DISABLED_Saver"};
  ASSERT_NO_FATAL_FAILURE(testing::EndSaversAtRandomMoments(
      saver, {.ends = kKills, .longestDelayMicros = 20000, .seed = 12345, .waitEvery = 1},
      testing::ChecksOfBothFiles(dir, found)));
  EXPECT_EQ(found.tableChanges, kKills) << "every child finished a save before it was ended";

  testing::CheckLeftovers(dir, found);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
