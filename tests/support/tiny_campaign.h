#pragma once
// "tiny", a campaign of four maps each won by three steps east, first in a fresh copy of
// the bundled data (in the pictures of the first bundled campaign), with a table of ten
// entries of 1 point; played through the program with a player's folder of its own.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward::testing {

namespace tiny {
namespace fs = std::filesystem;

// A map won by three steps east: the hero, a treasure, then the open east edge.
inline std::string EastwardMap() {
  const std::string wall(30, 'w');
  const std::string inner = "w" + std::string(28, ' ') + "w";
  std::string text = wall + "\r\n";
  for (int y = 1; y < 14; ++y) {
    text += (y == 7 ? "w" + std::string(25, ' ') + "*$  " : inner) + "\r\n";
  }
  return text + wall + "\r\n";
}

// The value of the script key in the first campaign's script ("tileset, dungeon").
inline std::string ScriptValue(const std::string& script, const std::string& key) {
  const size_t at = script.find(key + ",");
  if (at == std::string::npos) return "";
  const size_t start = script.find_first_not_of(' ', at + key.size() + 1);
  return script.substr(start, script.find_first_of("\r\n", start) - start);
}

// The entries of a high-score file: the names given, each with 1 point.
inline std::string LowTable() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "LOW" + std::to_string(i) + "    \r\n 1 \r\n";
  return text;
}

inline const char* kToSelector = "idle\ntap Enter\nidle\ntap Enter\nframes 3\n";
// One map won: three steps east, then the key after the won picture.
inline const std::string kSteps = "tap Right\nframes 12\ntap Right\nframes 12\ntap Right\nframes 12\n";
inline const std::string kWinMap = kSteps + "idle\ntap Enter\nframes 3\n";
// The last map won: the table follows at once.
inline const std::string kWinLastMap = kSteps;

struct TinyCampaignTest : BundledDataTest {
  fs::path player = dir / "player";

  void SetUp() override {
    BundledDataTest::SetUp();
    // "tiny", four eastward maps in the pictures of the first bundled campaign, first
    // in the list.
    const std::string list = ReadFile(data / "global.dat");
    const std::string first = list.substr(0, list.find(','));
    const std::string script = ReadFile(data / first / "local.dat");
    fs::create_directories(data / "tiny");
    for (const auto& entry : fs::directory_iterator(data / first)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".bsp") {
        fs::copy_file(entry.path(), data / "tiny" / name, fs::copy_options::overwrite_existing);
      }
    }
    std::string local;
    for (int m = 1; m <= 4; ++m) {
      const std::string section = "MAP" + std::to_string(m);
      local += "[" + section + "]\r\nfilename, east" + std::to_string(m) + "\r\nobjective, leave_east\r\n";
      if (m == 1) {
        local += "tileset, " + ScriptValue(script, "tileset") + "\r\nscreen-won, " +
                 ScriptValue(script, "screen-won") + "\r\nscreen-lost, " + ScriptValue(script, "screen-lost") + "\r\n";
      }
      local += "[/" + section + "]\r\n\r\n";
      WriteFile(data / "tiny", "east" + std::to_string(m) + ".dat", EastwardMap());
    }
    WriteFile(data / "tiny", "local.dat", local);
    WriteFile(data / "tiny", "high.txt", LowTable());
    WriteFile(data, "global.dat", "tiny, Tiny Steps\r\n" + list);
  }

  ProgramResult Play(const std::string& script, const std::string& dump) {
    WriteFile(dir, "input.txt", script);
    return RunProgram(dir, {"--data", data.string(), "--seed", "5", "--player-dir",
                                     player.string(), "--script", (dir / "input.txt").string(),
                                     "--max-frames", "20000", "--dump", (dir / dump).string()});
  }
  nlohmann::json Dump(const std::string& name) { return nlohmann::json::parse(ReadFile(dir / name)); }
  fs::path Place() const { return player / "places" / "tiny.txt"; }
};

}  // namespace tiny

using tiny::TinyCampaignTest;

}  // namespace runeward::testing
