// Saving a map that a crash cannot lose: a child process saves the map over and over as
// the editor does, and is killed at a random moment, many times. The file must then be
// one whole version, the old or a newer one, and the game must still read it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "editor/map_file.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "hosts/headless/headless_host.h"
#include "support/test_game.h"

namespace runeward::editor {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 100;

// Version k of the map: its number in row 1, every other inner cell a code that
// changes with it.
Grid Version(int k) {
  Grid grid = EmptyGrid();
  const std::string codes = "wvrtbkam";
  for (int y = 2; y < kMapHeight - 1; ++y) {
    for (int x = 1; x < kMapWidth - 1; ++x) grid[y][x] = codes[(k + x + y) % codes.size()];
  }
  const std::string number = std::to_string(k);
  grid[1].replace(3, number.size(), number);
  return grid;
}

// The version a whole file is, or -1 when it is none.
int VersionOf(const std::string& text) {
  if (text.size() != 15u * 32u) return -1;
  int k = 0;
  for (size_t i = 32 + 3; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    k = 10 * k + (text[i] - '0');
  }
  return MapFileText(Version(k)) == text ? k : -1;
}

[[noreturn]] void SaveForEver(const fs::path& dir, int first) {
  HeadlessHost host;
  auto game = std::make_unique<Game>(host, dir);
  for (int k = first;; ++k) SaveMapGrid(game->files, "camp\\map.dat", Version(k));
}

TEST(CrashSafeMapSave, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const fs::path dir = testing::MakeTempDataDir();
  fs::create_directories(dir / "camp");
  {
    HeadlessHost host;
    Game g(host, dir);
    SaveMapGrid(g.files, "camp\\map.dat", Version(0));
  }
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
  int last = 0;
  int changes = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        SaveForEver(dir, last + 1);
      } catch (...) {
        ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    if (kill % 10 == 0) {
      // Now and then wait for a finished save first, however slow the disk is, so that
      // kills land both inside saves and between them.
      for (int wait = 0; wait < 5000; ++wait) {
        if (VersionOf(testing::ReadFile(dir / "camp" / "map.dat")) > last) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << status;
    const int version = VersionOf(testing::ReadFile(dir / "camp" / "map.dat"));
    ASSERT_GE(version, last) << "kill " << kill << ": map.dat is not a whole version";
    changes += version != last;
    last = version;
  }
  EXPECT_GE(changes, kKills / 10);

  // The game reads the last version, and the editor reads it as it saved it.
  {
    HeadlessHost host;
    Game g(host, dir);
    g.campaignDir = "camp";
    g.mapFileName = "map";
    LoadMap(g);
    EXPECT_EQ(GetCell(g, 5, 7), Version(last)[7][5]);
    std::string note;
    EXPECT_EQ(ReadMapGrid(g.files, "camp\\map.dat", note), Version(last));
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward::editor
