// Saves that a crash cannot lose: a child process saves the high-score table and the
// play screen's background over and over, as the game does, and is killed at a random
// moment, many times. Each file must then be one whole version, the old or a new one,
// and whatever the killed saves left behind must not stop the game from reading its
// files or saving again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "flow/game.h"
#include "graphics/image.h"
#include "platform/headless/headless_host.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 200;
constexpr int kEntries = 10;

// Version k of the high-score file, as the game writes it: ten names and scores.
std::string TableText(int k) {
  std::string text;
  for (int i = 0; i < kEntries; ++i) {
    std::string name = "V";
    name.append(std::to_string(k % 10000)).append("-").append(std::to_string(i));
    name.resize(8, ' ');
    const int score = (k * 7 + i) % 30000;
    text += name + "\r\n " + std::to_string(score) + " \r\n";
  }
  return text;
}

void SaveTable(Files& files, int k) {
  files.Open(2, "camp\\high.txt", OpenMode::kWriteText);
  for (int i = 0; i < kEntries; ++i) {
    std::string name = "V";
    name.append(std::to_string(k % 10000)).append("-").append(std::to_string(i));
    name.resize(8, ' ');
    files.WriteTextLine(2, name);
    files.WriteIntegerLine(2, static_cast<int16_t>((k * 7 + i) % 30000));
  }
  files.Close(2);
}

// Version k of the saved background: every pixel k mod 256, the first two k itself.
void FillScreen(Game& g, int k) {
  uint8_t* bytes = BytesOf(Words(g.screenBuffer));
  for (int i = 4; i < kScreenBufferBytes; ++i) bytes[i] = static_cast<uint8_t>(k);
  bytes[4] = static_cast<uint8_t>(k & 0xFF);
  bytes[5] = static_cast<uint8_t>((k >> 8) & 0xFF);
  g.screenBuffer[0] = 2560;
  g.screenBuffer[1] = 200;
}

// The version a whole high-score file is, or -1 when it is no whole version.
int TableVersion(const std::string& text) {
  const size_t dash = text.find('-');
  if (text.size() < 2 || text[0] != 'V' || dash == std::string::npos) return -1;
  int k = 0;
  for (size_t i = 1; i < dash; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    k = 10 * k + (text[i] - '0');
  }
  // The name holds k mod 10000; the scores tell the rest apart well enough.
  for (int candidate = k; candidate < 1000000; candidate += 10000) {
    if (TableText(candidate) == text) return candidate;
  }
  return -1;
}

// The version a whole background file is, or -1.
int ScreenVersion(const std::string& file) {
  if (file.size() != 7 + static_cast<size_t>(kScreenBufferBytes)) return -1;
  const int k = static_cast<uint8_t>(file[7 + 4]) | static_cast<uint8_t>(file[7 + 5]) << 8;
  for (size_t i = 7 + 6; i < file.size(); ++i) {
    if (static_cast<uint8_t>(file[i]) != static_cast<uint8_t>(k)) return -1;
  }
  return k;
}

// Saves both files for ever, from version `first` on; never returns.
[[noreturn]] void SaveForEver(const fs::path& dir, int first) {
  HeadlessHost host;
  auto game = std::make_unique<Game>(host, dir);
  for (int k = first;; ++k) {
    SaveTable(game->files, k);
    FillScreen(*game, k & 0xFFFF);
    SaveScreenBuffer(*game, game->screenBuffer, "tempscrn.bsp");
  }
}

TEST(CrashSafeSaves, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const fs::path dir = testing::MakeTempDataDir();
  {
    HeadlessHost host;
    Game g(host, dir);
    fs::create_directories(dir / "camp");
    SaveTable(g.files, 0);
    FillScreen(g, 0);
    SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
  }

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay(0, 4000);  // microseconds
  int lastTable = 0;
  int lastScreen = 0;
  int tableChanges = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      try {
        SaveForEver(dir, lastTable + 1);
      } catch (...) {
        ::_exit(3);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    if (kill % 10 == 0) {
      // Every tenth kill waits for a finished save first, however slow the disk is, so
      // that kills land both inside saves and between them.
      for (int wait = 0; wait < 5000; ++wait) {
        if (TableVersion(testing::ReadFile(dir / "camp" / "high.txt")) > lastTable) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << status;

    const int table = TableVersion(testing::ReadFile(dir / "camp" / "high.txt"));
    const int screen = ScreenVersion(testing::ReadFile(dir / "tempscrn.bsp"));
    ASSERT_GE(table, lastTable) << "kill " << kill << ": high.txt is not a whole version";
    ASSERT_GE(screen, 0) << "kill " << kill << ": tempscrn.bsp is not a whole version";
    tableChanges += table != lastTable;
    lastTable = table;
    lastScreen = screen;
  }
  // The kills came at many moments, so saves were finished between them.
  EXPECT_GE(tableChanges, kKills / 10);

  // Whatever the killed saves left behind is out of the game's way: its files read as
  // they are, the leftovers are hidden names of their own, and saving still works.
  std::set<std::string> visible;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') {
      EXPECT_NE(name.find(".tmp~"), std::string::npos) << name;
      continue;
    }
    visible.insert(entry.path().lexically_relative(dir).generic_string());
  }
  EXPECT_EQ(visible, (std::set<std::string>{"camp", "camp/high.txt", "tempscrn.bsp"}));
  {
    HeadlessHost host;
    Game g(host, dir);
    g.files.Open(1, "CAMP\\HIGH.TXT", OpenMode::kReadText);
    for (int i = 0; i < kEntries; ++i) {
      (void)g.files.ReadTextItem(1, 8);
      EXPECT_EQ(g.files.ReadIntegerItem(1), (lastTable * 7 + i) % 30000);
    }
    g.files.Close(1);
    LoadImageFile(g, g.screenBuffer, 0, "TEMPSCRN.BSP");
    EXPECT_EQ(BytesOf(Words(g.screenBuffer))[4], static_cast<uint8_t>(lastScreen & 0xFF));
    SaveTable(g.files, lastTable + 1);
  }
  EXPECT_EQ(TableVersion(testing::ReadFile(dir / "camp" / "high.txt")), lastTable + 1);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace runeward
