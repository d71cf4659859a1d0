// What the checker costs: one map of 30 doors searched for its objective and its key
// traps, in the shapes that make the door search work hardest, and a whole data
// directory of 60 maps (the bundled campaigns copied until there are 60).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "campaign/data_checker.h"
#include "campaign/map_checks.h"

namespace runeward::tools {
namespace {

namespace fs = std::filesystem;

// A hall (rows 3 to 11, columns 3 to 26) with 30 closets round it, each behind a door:
// twelve along the top, twelve along the bottom and three on either side. Each closet
// holds `closet`; the hall holds the hero, `keys` keys and `goal` (a code, or ' ').
MapRows ClosetHall(char closet, int keys, char goal) {
  MapRows rows;
  rows.fill(std::string(30, 'w'));
  for (int y = 3; y <= 11; ++y)
    for (int x = 3; x <= 26; ++x) rows[y][x] = ' ';
  auto add = [&](int x, int y, int doorX, int doorY) {
    rows[y][x] = closet;
    rows[doorY][doorX] = 'd';
  };
  for (int x = 3; x <= 25; x += 2) {
    add(x, 1, x, 2);
    add(x, 13, x, 12);
  }
  for (int y = 4; y <= 8; y += 2) {
    add(1, y, 2, y);
    add(28, y, 27, y);
  }
  rows[7][14] = '*';
  for (int k = 0; k < keys; ++k) rows[4 + k / 20][4 + k % 20] = 'k';
  rows[10][20] = goal;
  return rows;
}

// Thirty doors in a row along a corridor that winds down the map, a key before each
// one and a key for the final door at the end.
MapRows DoorsInARow() {
  MapRows rows;
  rows.fill(std::string(30, 'w'));
  int doors = 0;
  std::string path;  // the corridor's codes in walking order
  path += '*';
  while (doors < 30) {
    path += "k d";
    ++doors;
  }
  path += "ky";
  // Lay the corridor on rows 1, 3, 5, ... turning at the ends through the rows between.
  int x = 1, y = 1, step = 1;
  for (char c : path) {
    rows[y][x] = c;
    if (x + step < 1 || x + step > 28) {
      rows[y + 1][x] = ' ';
      y += 2;
      step = -step;
    } else {
      x += step;
    }
  }
  return rows;
}

struct Shape {
  const char* name;
  MapRows rows;
  const char* objective;
};

const Shape kShapes[] = {
    // Empty closets, a key for each and the item in the hall: every order wins.
    {"EmptyClosetsItemInTheHall", ClosetHall(' ', 30, 'i'), "item"},
    // Empty closets and a key to spare for the final door.
    {"EmptyClosetsFinalDoor", ClosetHall(' ', 31, 'y'), "final_door"},
    // Each closet gives back the key it took: every order wins, none is sure at once.
    {"ClosetsWithAKeyEach", ClosetHall('k', 1, 'y'), "final_door"},
    // Fifteen keys for thirty closets, the item in one of them: most orders trap.
    {"ItemInAClosetFifteenKeys", [] {
       MapRows rows = ClosetHall(' ', 15, ' ');
       rows[1][13] = 'i';
       return rows;
     }(), "item"},
    {"DoorsInARow", DoorsInARow(), "final_door"},
    // The top closets joined by doors into a corridor to the north edge that needs
    // thirteen keys; ten lie in the hall. The search gives up at its bound.
    {"CorridorOfClosetsTooLong", [] {
       MapRows rows = ClosetHall(' ', 10, ' ');
       for (int x = 5; x <= 25; x += 2) rows[2][x] = 'w';
       for (int x = 4; x <= 24; x += 2) rows[1][x] = 'd';
       rows[1][26] = 'd';
       rows[1][27] = ' ';
       rows[0][27] = ' ';
       rows[8][2] = rows[8][27] = 'w';
       return rows;
     }(), "leave_north"},
    // The same hall played as a custom map, for each objective the player can pick.
    {"CustomMapOfClosets", ClosetHall(' ', 20, 'i'), ""},
};

void BM_CheckMapOf30Doors(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  state.SetLabel(shape.name);
  size_t findings = 0;
  for (auto _ : state) {
    auto found = CheckMap("m.dat", shape.rows, shape.objective);
    findings = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckMapOf30Doors)->DenseRange(0, std::size(kShapes) - 1)->Unit(benchmark::kMillisecond);

// The bundled data directory with its campaigns copied under new names until the
// campaigns and custom maps hold 60 maps.
struct SixtyMaps {
  fs::path root;
  size_t maps = 0;
  SixtyMaps() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    root = base / ("runeward-check-bench-" + std::to_string(::getpid()));
    fs::remove_all(root, ec);
    fs::copy(RUNEWARD_BUILT_DATA, root, fs::copy_options::recursive);
    auto mapsIn = [](const fs::path& dir) {
      size_t n = 0;
      for (const auto& entry : fs::directory_iterator(dir)) n += IsMapFileName(entry.path());
      return n;
    };
    for (const char* dir : {"quest", "tutorial", "custom"}) maps += mapsIn(root / dir);
    std::ofstream list(root / "global.dat", std::ios::binary | std::ios::app);
    for (int copy = 1; maps < 60; ++copy) {
      const char* source = copy % 2 ? "quest" : "tutorial";
      const std::string name = std::string(source).substr(0, 5) + std::to_string(copy);
      fs::copy(root / source, root / name, fs::copy_options::recursive);
      list << name << ", Copy " << copy << "\r\n";
      maps += mapsIn(root / name);
    }
  }
  ~SixtyMaps() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

void BM_CheckDataDirectoryOf60Maps(benchmark::State& state) {
  SixtyMaps data;
  size_t findings = 0;
  for (auto _ : state) {
    auto found = CheckDataDirectory(data.root);
    findings = found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["maps"] = static_cast<double>(data.maps);
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckDataDirectoryOf60Maps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace runeward::tools

BENCHMARK_MAIN();
