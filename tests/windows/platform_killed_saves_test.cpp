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
#include <random>
#include <string>
#include <thread>

#include "state/game.h"
#include "hosts/headless/headless_host.h"
#include "platform/utf8_path.h"
#include "support/save_versions.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;

std::wstring ThisProgram() {
  std::wstring name(32768, L'\0');
  name.resize(::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
  return name;
}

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

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay(0, 20000);  // microseconds
  testing::FoundVersions found;
  const std::wstring program = ThisProgram();
  for (int kill = 0; kill < kKills; ++kill) {
    ::SetEnvironmentVariableW(L"RUNEWARD_SAVER_FIRST", std::to_wstring(found.table + 1).c_str());
    std::wstring command = L"\"" + program +
                           L"\" --gtest_filter=KilledSaves.DISABLED_Saver --gtest_also_run_disabled_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child));
    // A process starts slowly next to a save, so the kill waits for the child's first
    // finished save (however slow the machine is), then lands at a random moment.
    for (int wait = 0; wait < 20000; ++wait) {
      if (testing::TableVersion(testing::ReadFile(dir / "camp" / "high.txt")) > found.table) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ASSERT_TRUE(::TerminateProcess(child.hProcess, 9));
    ASSERT_EQ(::WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    ASSERT_EQ(code, 9u) << "the saving child ended by itself";
    ASSERT_NO_FATAL_FAILURE(found.CheckAfterEnd(dir, kill));
  }
  EXPECT_EQ(found.tableChanges, kKills) << "every child finished a save before it was ended";

  testing::CheckLeftovers(dir, found);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
