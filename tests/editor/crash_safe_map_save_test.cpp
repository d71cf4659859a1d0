// Saving a map that a crash cannot lose: a child process saves the map over and over as
// the editor does, and is killed at a random moment, many times. The file must then be
// one whole version, the old or a newer one, and the game must still read it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor/map_file.h"
#include "flow/load_map.h"
#include "state/map_grid.h"
#include "hosts/headless/headless_host.h"
#include "support/killed_saves.h"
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
  int last = 0;
  int changes = 0;
  const auto version = [&dir] { return VersionOf(testing::ReadFile(dir / "camp" / "map.dat")); };
  testing::SaverProcess saver{[&dir](int first) { SaveForEver(dir, first); }};
  ASSERT_NO_FATAL_FAILURE(testing::EndSaversAtRandomMoments(
      saver, {.ends = kKills, .longestDelayMicros = 3000, .seed = 2024, .waitEvery = 10},
      {.nextVersion = [&] { return last + 1; },
       .newerSaved = [&] { return version() > last; },
       .check = [&](int end) {
         const int found = version();
         ASSERT_GE(found, last) << "kill " << end << ": map.dat is not a whole version";
         changes += found != last;
         last = found;
       }}));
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
