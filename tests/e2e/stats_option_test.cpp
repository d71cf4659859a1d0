// --stats: the frames and the seconds of a run, printed when it ends.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <string>

#include "support/picture_files.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

TEST(StatsOption, PrintsTheFramesAndBothClocksOfAHeadlessRun) {
  const fs::path dir = testing::MakeTempDataDir();
  const fs::path data = dir / "data";
  const std::string screen = testing::BspFile(testing::Picture(320, 200, 3));
  testing::WriteFile(data, "grandpal.pal", std::string(768, '\x01'));
  testing::WriteFile(data, "font.fnt", std::string(600, '\x00'));
  testing::WriteFile(data, "global.dat", "camp, Campaign\r\n");
  for (const char* picture : {"quintavo.bsp", "logo2.bsp", "gfxlogo.bsp"}) testing::WriteFile(data, picture, screen);
  // The intro's first picture, then the logo's reveal: 40 squares, a frame each.
  testing::WriteFile(dir, "play.txt", "idle\ntap Enter\nidle\n");

  const fs::path dump = dir / "dump.json";
  const testing::ProgramResult r = testing::RunProgram(
      dir, {"--stats", "--seed", "3", "--data", data.string(), "--script", (dir / "play.txt").string(),
            "--dump", dump.string()});
  EXPECT_EQ(r.status, 0) << r.err;

  const int frames = nlohmann::json::parse(testing::ReadFile(dump))["frames"].get<int>();
  EXPECT_GT(frames, 40);
  std::smatch m;
  const std::regex line(R"(runeward: (\d+) frames, ([0-9.]+) virtual seconds, ([0-9.]+) real seconds, ([0-9.]+) frames per real second)");
  ASSERT_TRUE(std::regex_search(r.err, m, line)) << r.err;
  EXPECT_EQ(std::stoi(m[1]), frames);
  // Each frame is shown no sooner than 1/70 s after the one before.
  EXPECT_GE(std::stod(m[2]), (frames - 1) / 70.0 - 0.001);
  EXPECT_GT(std::stod(m[4]), 0);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
