// What the map editor's recheck costs: the checker's findings of a bundled map for the
// objective its campaign gives it, found again after every edit of the map. The quest's
// maps hold the most doors of the bundled data.

#include <benchmark/benchmark.h>

#include <string>

#include "editor/map_file.h"
#include "editor/map_findings.h"
#include "platform/files.h"

namespace runeward::editor {
namespace {

void Recheck(benchmark::State& state, const std::string& map, const std::string& objective) {
  Files files(RUNEWARD_BUILD_DATA);
  std::string note;
  const Grid grid = ReadMapGrid(files, map, note);
  for (auto _ : state) benchmark::DoNotOptimize(FindProblems(map, grid, objective));
}

BENCHMARK_CAPTURE(Recheck, TutorialKeys, "tutorial\\keys.dat", "final_door")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recheck, QuestFortress, "quest\\fortress.dat", "final_door")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recheck, QuestCrypt, "quest\\crypt.dat", "final_door")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Recheck, CustomMaze, "custom\\maze.dat", "killer")->Unit(benchmark::kMillisecond);

// A map of n doors in a row, a key before each, the item behind the last: the search of
// orders of opening doors grows with every door.
void Doors(benchmark::State& state) {
  Grid grid = EmptyGrid();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    grid[1 + 2 * (i / 13)][2 + 2 * (i % 13)] = 'k';
    grid[2 + 2 * (i / 13)][2 + 2 * (i % 13)] = 'd';
  }
  grid[13][27] = 'i';
  for (auto _ : state) benchmark::DoNotOptimize(FindProblems("doors.dat", grid, "item"));
}
BENCHMARK(Doors)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace runeward::editor

BENCHMARK_MAIN();
