#pragma once
#include <string>

namespace runeward {

// "HH:MM:SS" of a number of seconds since midnight.
std::string ClockTextOf(double secondsSinceMidnight);

}  // namespace runeward
