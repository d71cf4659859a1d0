#pragma once
#include <string>

namespace runeward {

struct Game;
double SecondsSinceMidnight(Game& g);
// "HH:MM:SS" of the host's clock.
std::string ClockText(Game& g);
// "HH:MM:SS" of a number of seconds since midnight.
std::string ClockTextOf(double secondsSinceMidnight);

}  // namespace runeward
