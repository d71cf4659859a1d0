#pragma once
// Numbered versions of the two files the game saves, for the tests that end a saving
// process at a random moment: version k of the high-score table and of the play screen's
// saved background, which whole version a file holds, and the checks on what the ended
// saves left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "state/game.h"
#include "graphics/image.h"
#include "hosts/headless/headless_host.h"
#include "platform/utf8_path.h"
#include "support/killed_saves.h"
#include "support/test_game.h"

namespace runeward::testing {

constexpr int kTableEntries = 10;

// The name of entry i of version k: the version mod 10000 and the entry, in 8 letters.
inline std::string TableEntryName(int k, int i) {
  std::string name = "V" + std::to_string(k % 10000) + "-" + std::to_string(i);
  name.resize(8, ' ');
  return name;
}

inline int TableEntryScore(int k, int i) { return (k * 7 + i) % 30000; }

// Version k of the high-score file, as the game writes it: ten names and scores.
inline std::string TableText(int k) {
  std::string text;
  for (int i = 0; i < kTableEntries; ++i)
    text += TableEntryName(k, i) + "\r\n " + std::to_string(TableEntryScore(k, i)) + " \r\n";
  return text;
}

inline void SaveTable(Files& files, int k) {
  files.Open(2, "camp\\high.txt", OpenMode::kWriteText);
  for (int i = 0; i < kTableEntries; ++i) {
    files.WriteTextLine(2, TableEntryName(k, i));
    files.WriteIntegerLine(2, static_cast<int16_t>(TableEntryScore(k, i)));
  }
  files.Close(2);
}

// The version a whole high-score file is, or -1 when it is no whole version.
inline int TableVersion(const std::string& text) {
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

// Version k of the saved background: every pixel k mod 256, the first two k itself.
inline void FillScreen(Game& g, int k) {
  uint8_t* bytes = BytesOf(Words(g.screenBuffer));
  for (int i = 4; i < kScreenBufferBytes; ++i) bytes[i] = static_cast<uint8_t>(k);
  bytes[4] = static_cast<uint8_t>(k & 0xFF);
  bytes[5] = static_cast<uint8_t>((k >> 8) & 0xFF);
  g.screenBuffer[0] = 2560;
  g.screenBuffer[1] = 200;
}

// The version a whole background file is, or -1.
inline int ScreenVersion(const std::string& file) {
  if (file.size() != 7 + static_cast<size_t>(kScreenBufferBytes)) return -1;
  const int k = static_cast<uint8_t>(file[7 + 4]) | static_cast<uint8_t>(file[7 + 5]) << 8;
  for (size_t i = 7 + 6; i < file.size(); ++i) {
    if (static_cast<uint8_t>(file[i]) != static_cast<uint8_t>(k)) return -1;
  }
  return k;
}

// Saves version k of both files, as the game saves them.
inline void SaveVersion(Game& g, int k) {
  SaveTable(g.files, k);
  FillScreen(g, k & 0xFFFF);
  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
}

// Version 0 of both files in `dir`, the one the first ended save may leave.
inline void SaveFirstVersion(const std::filesystem::path& dir) {
  HeadlessHost host;
  Game g(host, dir);
  std::filesystem::create_directories(dir / "camp");
  SaveVersion(g, 0);
}

// The versions found after each end of a saving process.
struct FoundVersions {
  int table = 0;
  int screen = 0;
  int tableChanges = 0;

  // Both files in `dir` must be whole, the table no older than before; run it under
  // ASSERT_NO_FATAL_FAILURE.
  void CheckAfterEnd(const std::filesystem::path& dir, int end) {
    const int newTable = TableVersion(ReadFile(dir / "camp" / "high.txt"));
    const int newScreen = ScreenVersion(ReadFile(dir / "tempscrn.bsp"));
    ASSERT_GE(newTable, table) << "end " << end << ": high.txt is not a whole version";
    ASSERT_GE(newScreen, 0) << "end " << end << ": tempscrn.bsp is not a whole version";
    tableChanges += newTable != table;
    table = newTable;
    screen = newScreen;
  }
};

// The checks of both files for EndSaversAtRandomMoments: the next saver goes on from
// the last table found, and each end is checked into `found`.
inline SaveChecks ChecksOfBothFiles(const std::filesystem::path& dir, FoundVersions& found) {
  return {.nextVersion = [&found] { return found.table + 1; },
          .newerSaved = [dir, &found] { return TableVersion(ReadFile(dir / "camp" / "high.txt")) > found.table; },
          .check = [dir, &found](int end) { found.CheckAfterEnd(dir, end); }};
}

// Whatever the ended saves left behind is out of the game's way: its files read as the
// last versions found, the leftovers are hidden names of their own, and saving over the
// files still works (a plain rename would fail where the file exists).
inline void CheckLeftovers(const std::filesystem::path& dir, const FoundVersions& last) {
  std::set<std::string> visible;
  for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(dir)) {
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
    for (int i = 0; i < kTableEntries; ++i) {
      (void)g.files.ReadTextItem(1, 8);
      EXPECT_EQ(g.files.ReadIntegerItem(1), TableEntryScore(last.table, i));
    }
    g.files.Close(1);
    LoadImageFile(g, g.screenBuffer, 0, "TEMPSCRN.BSP");
    EXPECT_EQ(BytesOf(Words(g.screenBuffer))[4], static_cast<uint8_t>(last.screen & 0xFF));
    SaveTable(g.files, last.table + 1);
  }
  EXPECT_EQ(TableVersion(ReadFile(dir / "camp" / "high.txt")), last.table + 1);
}

}  // namespace runeward::testing
