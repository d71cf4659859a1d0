// Saves that a crash cannot lose, on Windows: a child process saves the high-score table
// and the play screen's background over and over, and is ended by TerminateProcess at a
// random moment, many times. Each file must then be one whole version, the old or a new
// one, and what the killed saves left behind must not stop the game from reading its
// files or saving again. The child is this test program, running the disabled saver.

#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "flow/game.h"
#include "graphics/image.h"
#include "platform/headless/headless_host.h"
#include "platform/utf8_path.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 40;
constexpr int kEntries = 10;

std::string EntryName(int k, int i) {
  std::string name = "V" + std::to_string(k % 10000) + "-" + std::to_string(i);
  name.resize(8, ' ');
  return name;
}

void SaveTable(Files& files, int k) {
  files.Open(2, "camp\\high.txt", OpenMode::kWriteText);
  for (int i = 0; i < kEntries; ++i) {
    files.WriteTextLine(2, EntryName(k, i));
    files.WriteIntegerLine(2, static_cast<int16_t>((k * 7 + i) % 30000));
  }
  files.Close(2);
}

// The version a whole high-score file is, or -1 when it is no whole version.
int TableVersion(const std::string& text) {
  const size_t dash = text.find('-');
  if (text.size() < 2 || text[0] != 'V' || dash == std::string::npos) return -1;
  const int k = std::atoi(text.substr(1, dash - 1).c_str());
  for (int candidate = k; candidate < 1000000; candidate += 10000) {
    std::string whole;
    for (int i = 0; i < kEntries; ++i) {
      whole += EntryName(candidate, i) + "\r\n " + std::to_string((candidate * 7 + i) % 30000) + " \r\n";
    }
    if (whole == text) return candidate;
  }
  return -1;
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

int ScreenVersion(const std::string& file) {
  if (file.size() != 7 + static_cast<size_t>(kScreenBufferBytes)) return -1;
  const int k = static_cast<uint8_t>(file[7 + 4]) | static_cast<uint8_t>(file[7 + 5]) << 8;
  for (size_t i = 7 + 6; i < file.size(); ++i) {
    if (static_cast<uint8_t>(file[i]) != static_cast<uint8_t>(k)) return -1;
  }
  return k;
}

std::wstring ThisProgram() {
  std::wstring name(32768, L'\0');
  name.resize(::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
  return name;
}

// The child: saves both files from version RUNEWARD_SAVER_FIRST on until it is ended
// (or two minutes have passed, so that a child nobody ends does not stay for ever).
TEST(KilledSaves, DISABLED_Saver) {
  const char* dir = std::getenv("RUNEWARD_SAVER_DIR");
  const char* first = std::getenv("RUNEWARD_SAVER_FIRST");
  if (!dir || !first) GTEST_SKIP() << "started only by the killing test";
  HeadlessHost host;
  Game game(host, PathFromUtf8(dir));
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (int k = std::atoi(first); std::chrono::steady_clock::now() < end; ++k) {
    SaveTable(game.files, k);
    FillScreen(game, k & 0xFFFF);
    SaveScreenBuffer(game, game.screenBuffer, "tempscrn.bsp");
  }
}

TEST(KilledSaves, TerminatedSavesLeaveTheOldFileOrTheNewOneWhole) {
  const fs::path dir = testing::MakeTempDataDir();
  {
    HeadlessHost host;
    Game g(host, dir);
    fs::create_directories(dir / "camp");
    SaveTable(g.files, 0);
    FillScreen(g, 0);
    SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
  }
  ::SetEnvironmentVariableW(L"RUNEWARD_SAVER_DIR", dir.c_str());

  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> delay(0, 20000);  // microseconds
  int lastTable = 0;
  int lastScreen = 0;
  int tableChanges = 0;
  const std::wstring program = ThisProgram();
  for (int kill = 0; kill < kKills; ++kill) {
    ::SetEnvironmentVariableW(L"RUNEWARD_SAVER_FIRST", std::to_wstring(lastTable + 1).c_str());
    std::wstring command = L"\"" + program +
                           L"\" --gtest_filter=KilledSaves.DISABLED_Saver --gtest_also_run_disabled_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child));
    // A process starts slowly next to a save, so the kill waits for the child's first
    // finished save (however slow the machine is), then lands at a random moment.
    for (int wait = 0; wait < 20000; ++wait) {
      if (TableVersion(testing::ReadFile(dir / "camp" / "high.txt")) > lastTable) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ASSERT_TRUE(::TerminateProcess(child.hProcess, 9));
    ASSERT_EQ(::WaitForSingleObject(child.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(child.hProcess, &code);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);
    ASSERT_EQ(code, 9u) << "the saving child ended by itself";

    const int table = TableVersion(testing::ReadFile(dir / "camp" / "high.txt"));
    const int screen = ScreenVersion(testing::ReadFile(dir / "tempscrn.bsp"));
    ASSERT_GE(table, lastTable) << "kill " << kill << ": high.txt is not a whole version";
    ASSERT_GE(screen, 0) << "kill " << kill << ": tempscrn.bsp is not a whole version";
    tableChanges += table != lastTable;
    lastTable = table;
    lastScreen = screen;
  }
  EXPECT_EQ(tableChanges, kKills) << "every child finished a save before it was ended";

  // The leftovers are hidden names of their own, out of the game's way, and saving over
  // the files still works (a plain rename would fail where the file exists).
  std::set<std::string> visible;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = Utf8Of(entry.path().filename());
    if (name.front() == '.') {
      EXPECT_NE(name.find(".tmp~"), std::string::npos) << name;
      continue;
    }
    const std::u8string relative = entry.path().lexically_relative(dir).generic_u8string();
    visible.insert(std::string(relative.begin(), relative.end()));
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
