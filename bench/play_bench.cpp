// What the play screen costs: a whole play frame on a busy night map, a monsters' turn,
// the loading of a map (its settings from a long script, its tileset, its background),
// and the floor every frame stands on: reading the saved background and copying it to
// the screen. The games run on a headless host, so the frame pacing spends only virtual
// time and what is measured is the game's own work.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "flow/campaign_script.h"
#include "state/game.h"
#include "state/map_grid.h"
#include "flow/tileset.h"
#include "graphics/image.h"
#include "hosts/headless/headless_host.h"
#include "screens/map_background.h"
#include "support/picture_files.h"
#include "flow/monster_turn.h"
#include "world/play_frame.h"
#include "world/sparks.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kMonsters = 20;
constexpr int kBarrierCells = 30;

// A data directory of its own, in memory when the machine has /dev/shm, removed at the
// end.
struct DataDir {
  fs::path path;
  DataDir() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("runeward-bench-" + std::to_string(::getpid()));
    fs::remove_all(path, ec);
    fs::create_directories(path / "camp");
  }
  ~DataDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream out(path / relative, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

// A screen picture of many colours, as the pictures of the game are.
std::string ScreenPicture(int seed) {
  testing::Picture picture(320, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture.At(x, y) = static_cast<uint8_t>((x * 7 + y * 13 + seed) & 0xFF);
  }
  return testing::BspFile(picture);
}

// A game on a headless host over its own data directory, set up as start-up and the
// map loader leave it: a night map with rain and clouds, a tileset in which every tile
// has pixels, the 20 monsters, 30 magic barriers and 50 live sparks.
struct BusyMap {
  DataDir dir;
  HeadlessHost host;
  std::unique_ptr<Game> owned;
  Game& g;

  BusyMap() : owned(std::make_unique<Game>(host, dir.path)), g(*owned) {
    dir.Write("tempscrn.bsp", ScreenPicture(1));
    dir.Write("camp/gui.bsp", ScreenPicture(2));
    dir.Write("camp/tiles.bsp", ScreenPicture(3));
    g.random.Randomize(1);
    BuildRowOffsets(g, 320);
    g.campaignDir = "camp";
    g.tilesetName = "tiles";
    g.mapFileName = "map1";
    g.objective = "door";
    LoadTileSheet(g);
    g.fastModeImage[0] = 128;
    g.fastModeImage[1] = 16;

    g.night = 1;
    g.rainy = 1;
    g.cloudy = 1;
    g.fastMode = -1;
    g.cloud1Shape = std::string(399, ' ');
    g.cloud2Shape = std::string(399, ' ');
    g.cloud1X = 105;
    g.cloud1Y = 65;
    g.cloud2X = 100;
    g.cloud2Y = 70;
    g.targetFrameRate = 36;
    g.turnDelayDivisor = 36;
    g.delayDivisor = 1;
    g.score = 1234;
    g.arrows = 7;
    g.magic = 4;
    g.keys = 2;

    for (int x = 0; x < kMapWidth; ++x) {
      for (int y = 0; y < kMapHeight; ++y) SetCell(g, x, y, ' ');
    }
    // Barriers along the top rows, things to take along the bottom.
    for (int i = 0; i < kBarrierCells; ++i) SetCell(g, i, i % 2, '!');
    for (int x = 0; x < kMapWidth; x += 2) SetCell(g, x, 14, "adkmj$bi"[x % 8]);
    // The monsters in four rows of five, the hero well away from them.
    for (int i = 0; i < kMonsters; ++i) {
      Monster& m = g.monsterTable[i];
      m.kind = i % 2 == 0 ? kOrc : kTroll;
      m.x = static_cast<int16_t>(10 + 3 * (i % 5));
      m.y = static_cast<int16_t>(4 + 2 * (i / 5));
      m.facing = static_cast<int16_t>(i % 4);
      m.direction = kStepNone;
    }
    g.trollGhost = 1;  // the trolls blended
    g.heroX = g.heroTargetX = 2;
    g.heroY = g.heroTargetY = 6;
    for (int i = 0; i < kEffectSlots; ++i) EmitEffect(g, 60 + 4 * i, 100, i % 3 == 0 ? kScoreSparkColour : 40 + i);
    for (Effect& e : g.effectList) e.life = 30000;  // they stay alive for the whole run
  }
};

void BM_DrawPlayFrame(benchmark::State& state) {
  BusyMap busy;
  Game& g = busy.g;
  const EffectList sparks = g.effectList;
  for (auto _ : state) {
    g.effectList = sparks;  // fifty sparks in every frame
    DrawPlayFrame(g);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawPlayFrame)->Unit(benchmark::kMicrosecond);

// The least any frame does: the saved background read from its file, and 64,000 bytes
// copied to the screen.
void BM_FrameFloor(benchmark::State& state) {
  BusyMap busy;
  const std::string path = (busy.dir.path / "tempscrn.bsp").string();
  std::array<uint8_t, 64011> file{};
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t got = ::read(fd, file.data(), file.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(file.size())) state.SkipWithError("tempscrn.bsp is short");
    std::memcpy(busy.host.screen.data(), file.data() + 11, kScreenPixels);
    benchmark::DoNotOptimize(busy.host.screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

// The same through the game's own file services, as every play frame does it.
void BM_ReloadBackground(benchmark::State& state) {
  BusyMap busy;
  Game& g = busy.g;
  for (auto _ : state) {
    LoadImageFile(g, g.screenBuffer, 0, "tempscrn.bsp");
    ShowScreenBuffer(g, g.screenBuffer);
  }
}
BENCHMARK(BM_ReloadBackground)->Unit(benchmark::kMicrosecond);

void BM_MoveMonsters(benchmark::State& state) {
  BusyMap busy;
  Game& g = busy.g;
  const MonsterTable monsters = g.monsterTable;
  const EffectList sparks = g.effectList;
  for (auto _ : state) {
    // The same turn every time: the monsters back in their places.
    g.monsterTable = monsters;
    g.effectList = sparks;
    g.heroX = g.heroTargetX = 2;
    g.heroY = g.heroTargetY = 6;
    MoveMonsters(g);
  }
}
BENCHMARK(BM_MoveMonsters)->Unit(benchmark::kMicrosecond);

void BM_BuildMapBackground(benchmark::State& state) {
  BusyMap busy;
  Game& g = busy.g;
  // Start letters of the hero and the monsters, which the background turns into floor.
  for (const Monster& m : g.monsterTable) SetCell(g, m.x, m.y, m.kind == kOrc ? 'p' : 'c');
  SetCell(g, 2, 6, '*');
  for (int y = 2; y < 12; ++y) SetCell(g, 0, y, 't');
  for (int x = 4; x < 8; ++x) SetCell(g, x, 12, "wvrf"[x % 4]);
  const MapGrid map = g.mapGrid;
  for (auto _ : state) {
    g.mapGrid = map;
    BuildMapBackground(g);
  }
}
BENCHMARK(BM_BuildMapBackground)->Unit(benchmark::kMicrosecond);

void BM_LoadTileSheet(benchmark::State& state) {
  BusyMap busy;
  for (auto _ : state) LoadTileSheet(busy.g);
}
BENCHMARK(BM_LoadTileSheet)->Unit(benchmark::kMicrosecond);

// The settings of the last of 200 sections, each with every key the script knows.
void BM_LoadMapSettings(benchmark::State& state) {
  BusyMap busy;
  Game& g = busy.g;
  constexpr int kSections = 200;
  std::string script;
  for (int n = 1; n <= kSections; ++n) {
    const std::string number = std::to_string(n);
    script += "[MAP" + number + "]\r\nnight\r\nfilename, map" + number +
              "\r\ntileset, tiles\r\nobjective, killer\r\nscreen-won, won\r\nscreen-lost, lost\r\n"
              "orc-lighten-up, 1\r\ntroll-lighten-up, 2\r\norc-ghost, 0\r\ntroll-ghost, 1\r\n"
              "cloudy, 1\r\nrainy, 0\r\nmap-picture, pic\r\n[/MAP" + number + "]\r\n\r\n";
  }
  busy.dir.Write("camp/local.dat", script);
  for (auto _ : state) {
    g.mapNumber = kSections;
    LoadMapSettings(g);
    if (g.campaignOver != 0 || g.mapFileName != "map200") state.SkipWithError("section not found");
  }
}
BENCHMARK(BM_LoadMapSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace runeward

BENCHMARK_MAIN();
