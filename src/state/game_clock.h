#pragma once
// The host's clock, as the game reads it.
#include <string>

namespace runeward {

struct Game;
double SecondsSinceMidnight(Game& g);
// "HH:MM:SS" of the host's clock.
std::string ClockText(Game& g);

}  // namespace runeward
