#pragma once
// A fixture with a fresh copy of the bundled data for each test: the game writes into
// its data directory, and the build's own copy is shared by every test running at once.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_game.h"

namespace runeward::testing {

struct BundledDataTest : ::testing::Test {
  std::filesystem::path dir = MakeTempDataDir();
  std::filesystem::path data = dir / "data";

  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(RUNEWARD_BUILD_DATA) / "global.dat"))
        << "the bundled data has not been built in " << RUNEWARD_BUILD_DATA;
    std::filesystem::copy(RUNEWARD_BUILD_DATA, data, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

}  // namespace runeward::testing
