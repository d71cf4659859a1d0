/*
 * Gives a test a game that reads and writes in a directory made just for it and deleted with it. A
 * test constructs TestGame, puts files below the directory, drives the game and reads back what it
 * stored. The random generator starts from seed 1, so a test does not depend on chance.
 */
#pragma once
// A Game on a headless host over a fresh, empty data directory of its own, for tests.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "state/game.h"
#include "hosts/headless/headless_host.h"

namespace runeward::testing {

inline std::filesystem::path MakeTempDataDir() {
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
  // Names of parameterised tests contain '/', which would otherwise split the name into nested
  // folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  auto dir = std::filesystem::temp_directory_path() /
             ("runeward-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
  // Process ids are reused, so an aborted run may have left a folder of this name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Writes a file below dir, creating its folders; the path uses '/'.
inline void WriteFile(const std::filesystem::path& dir, const std::string& relative,
                      const std::string& bytes) {
  auto path = dir / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TestGame {
  std::filesystem::path dir = MakeTempDataDir();
  HeadlessHost host;
  // Declared last, so host and dir exist before the game and outlive it.
  Game game{host, dir};

  TestGame() { game.fixedSeed = 1; game.random.Randomize(1); }
  ~TestGame() {
    // Files are closed before their folder goes; the error code keeps remove_all from throwing out
    // of a destructor.
    game.files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  void Write(const std::string& relative, const std::string& bytes) { WriteFile(dir, relative, bytes); }
  std::string Read(const std::string& relative) const { return ReadFile(dir / relative); }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(dir / relative); }
};

}  // namespace runeward::testing
