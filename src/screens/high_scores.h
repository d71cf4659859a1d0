#pragma once
// A campaign's table of the ten best scores, kept in its "high.txt", shown over its
// "highscr.bsp", with the name entry for a new entry.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "state/game.h"

namespace runeward {

struct HighScoreEntry {
  std::string name = std::string(8, ' ');
  int16_t score = 0;
};
using HighScoreTable = std::array<HighScoreEntry, 10>;

// The name a new entry carries until its name has been typed.
inline const std::string kPlaceholderName(8, '_');

// The line drawn for entry j (rank j + 1), with the centring prefix.
std::string HighScoreLine(int j, const HighScoreEntry& entry);
// Enters a score that reaches the last entry's in place of that entry, under the
// placeholder name, and sorts the table (descending, equal scores keeping their order,
// so the new entry ranks below older ones of the same score). Gives the new entry's
// index, or -1 when the score does not qualify.
int EnterHighScore(HighScoreTable& table, int16_t score);
// A run continued over several sittings holds one row of the table: the entry it made
// when it was last left (found by name and score, the lowest such row) is taken out, the
// rows below move up and the last row is left lower than any score, so that the run's
// score now takes its place (it is never lower: a map's start score only grows).
void TakeOutEarlierEntry(HighScoreTable& table, const std::optional<KeptEntry>& earlier);
// The campaign's table: a good mapStartScore is entered under a typed name and saved,
// and the program ends; otherwise it returns after a key.
void ShowHighScores(Game& g);

}  // namespace runeward
