#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "flow/game.h"

namespace runeward {

struct HighScoreEntry {
  std::string name = std::string(8, ' ');
  int16_t score = 0;
};
using HighScoreTable = std::array<HighScoreEntry, 10>;

// The line drawn for entry j (rank j + 1), with the centring prefix.
std::string HighScoreLine(int j, const HighScoreEntry& entry);
// The campaign's table: a good mapStartScore is entered under a typed name and saved,
// and the program ends; otherwise it returns after a key.
void ShowHighScores(Game& g);

}  // namespace runeward
