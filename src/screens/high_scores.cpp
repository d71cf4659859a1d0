#include "screens/high_scores.h"

#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>
#include <string>
#include <utility>

#include "state/game_sounds.h"
#include "state/map_grid.h"
#include "state/campaign_place.h"
#include "screens/kept_runs.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward {

namespace {

constexpr int kTableChannel = 2;
constexpr int kNameWidth = 8;
constexpr int kLineColour = 0;
constexpr int kEntryColour = 15;
constexpr char kBackspace = 8;
constexpr char kEnter = 13;
constexpr int kWatchKey = 17;     // W
constexpr int kWatchHintY = 161;  // below the ten lines and their panel

// Typed characters that go into a name: "A".."Z", "[", "\", "]", "^", "_", "`", "a".."z".
bool Accepted(const std::string& key) {
  if (key.empty()) return false;
  auto code = static_cast<unsigned char>(key[0]);
  return code > 64 && code < 123;
}

HighScoreTable ReadTable(Game& g, const std::string& path) {
  HighScoreTable table;
  g.files.Open(kTableChannel, path, OpenMode::kReadText);
  for (HighScoreEntry& entry : table) {
    entry.name = g.files.ReadTextItem(kTableChannel, kNameWidth);
    entry.score = g.files.ReadIntegerItem(kTableChannel);
  }
  g.files.Close(kTableChannel);
  return table;
}

void WriteTable(Game& g, const std::string& path, const HighScoreTable& table) {
  g.files.Open(kTableChannel, path, OpenMode::kWriteText);
  for (const HighScoreEntry& entry : table) {
    g.files.WriteTextLine(kTableChannel, entry.name);
    g.files.WriteIntegerLine(kTableChannel, entry.score);
  }
  g.files.Close(kTableChannel);
}

// All ten lines in the line colour, except the entry row (when there is one), which
// shows the name being typed in the entry colour.
void DrawTable(Game& g, const HighScoreTable& table, int entryRow, const std::string& typed) {
  for (int j = 0; j < static_cast<int>(table.size()); ++j) {
    int y = 11 * j + 42;
    if (j == entryRow) {
      HighScoreEntry shown{PaddedRight(typed, kNameWidth), table[j].score};
      DrawText(g, 1, HighScoreLine(j, shown), 0, y, kEntryColour);
    } else {
      DrawText(g, 1, HighScoreLine(j, table[j]), 0, y, kLineColour);
    }
  }
}

// The table without a new entry waits for a key, as it always has; when the best entry's
// run is kept, W plays it back first (and the table shows so).
void WaitAtTable(Game& g, const HighScoreTable& table, const std::array<int16_t, kScreenBufferWords>& background) {
  // Only a program that can play a run back (Game::watchRun) offers to.
  std::optional<KeptRun> best;
  if (g.watchRun) best = RunOfEntry(g, KeptEntry{table[0].name, table[0].score});
  auto show = [&] {
    g.screenBuffer = background;
    DrawTable(g, table, -1, "");
    DrawText(g, 1, "[C]W: watch the best run", 0, kWatchHintY, kEntryColour);
    ShowScreenBuffer(g, g.screenBuffer);
  };
  if (best) show();
  for (;;) {
    WaitForKey(g, kAnyKey);
    if (!best || !KeyHeld(g, kWatchKey)) return;
    WaitForKeyRelease(g, kWatchKey);
    g.lastPlayback = g.watchRun(g, best->file);
    WaitForKeyRelease(g, kAnyKey);
    show();
  }
}

}  // namespace

std::string HighScoreLine(int j, const HighScoreEntry& entry) {
  const std::string rank = PaddedRight(std::to_string(j + 1), 2) + ".";
  const size_t scoreWidth = entry.score < 0 ? 6 : 5;
  return "[C]" + rank + PaddedRight(entry.name, kNameWidth) + " " +
         PaddedLeft(std::to_string(entry.score), scoreWidth);
}

int EnterHighScore(HighScoreTable& table, int16_t score) {
  const int last = static_cast<int>(table.size()) - 1;
  if (score < table[last].score) return -1;
  table[last] = HighScoreEntry{kPlaceholderName, score};
  // The new entry is followed through the sort itself, so that an older entry that
  // happens to carry the placeholder name is never taken for it.
  int entry = last;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i < last; ++i) {
      if (table[i + 1].score > table[i].score) {
        std::swap(table[i], table[i + 1]);
        if (entry == i + 1) {
          entry = i;
        } else if (entry == i) {
          entry = i + 1;
        }
        swapped = true;
      }
    }
  }
  return entry;
}

void TakeOutEarlierEntry(HighScoreTable& table, const std::optional<KeptEntry>& earlier) {
  if (!earlier) return;
  for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) {
    if (table[i].name != earlier->name || table[i].score != earlier->score) continue;
    for (int j = i; j + 1 < static_cast<int>(table.size()); ++j) table[j] = table[j + 1];
    table.back() = HighScoreEntry{std::string(kNameWidth, ' '), std::numeric_limits<int16_t>::min()};
    return;
  }
}

void ShowHighScores(Game& g) {
  const std::string picture = CampaignPath(g, "highscr", ".bsp");
  const std::string tablePath = CampaignPath(g, "high", ".txt");

  // A replayed run ends at the table it was recorded to; the session's recording so far
  // is what a new entry keeps of its run.
  ++g.tablesShown;
  if (g.atHighScores) g.atHighScores(g);
  const std::optional<std::string> recording = RecordingAtTable(g);

  WaitForKeyRelease(g, kAnyKey);
  LoadImageFile(g, g.screenBuffer, 0, picture);
  const auto background = g.screenBuffer;

  HighScoreTable table = ReadTable(g, tablePath);
  TakeOutEarlierEntry(table, g.runEntry);
  const int entryRow = EnterHighScore(table, g.mapStartScore);

  DrawTable(g, table, -1, "");
  ShowScreenBuffer(g, g.screenBuffer);
  if (entryRow >= 0) PlaySound(g, audio::Sound::kHighScore);
  if (entryRow < 0) {
    WaitAtTable(g, table, background);
    return;
  }

  // Typed characters reach the game only while its own key table is out of the way.
  RemoveKeyboardHook(g);
  std::string typed;
  for (;;) {
    g.screenBuffer = background;
    DrawTable(g, table, entryRow, typed);
    const std::string key = g.host.ReadTypedKey();
    if (Accepted(key)) {
      typed += key;
      PlaySound(g, audio::Sound::kLetter);
    }
    if (key == std::string(1, kBackspace) && !typed.empty()) {
      typed.pop_back();
      PlaySound(g, audio::Sound::kLetter);
    }
    ShowScreenBuffer(g, g.screenBuffer);
    g.host.Poll(false);
    if (key == std::string(1, kEnter) || typed.size() == kNameWidth) break;
  }
  table[entryRow].name = PaddedRight(typed, kNameWidth);

  g.screenBuffer = background;
  DrawTable(g, table, -1, "");
  ShowScreenBuffer(g, g.screenBuffer);

  // The name is saved before the table waits for its key, so that a player who closes
  // the window (or the tab) there keeps it; the file is the same either way.
  WriteTable(g, tablePath, table);
  const KeptEntry entry{table[entryRow].name, table[entryRow].score};
  KeepTableEntry(g, entry);
  std::vector<KeptEntry> entries;
  for (const HighScoreEntry& e : table) entries.push_back(KeptEntry{e.name, e.score});
  try {
    KeepRunOfEntry(g, recording, entry, entries);
  } catch (const FileError& e) {
    // The table is saved; only the run behind the entry is lost.
    std::fprintf(stderr, "runeward: the run is not kept: %s\n", e.what());
  }

  // The table stays on the screen until a character is typed.
  while (g.host.ReadTypedKey().empty()) g.host.Poll(true);
  g.files.CloseAll();
  throw ProgramExit{ExitReason::kProgramEnd};
}

}  // namespace runeward
