#pragma once
#include <string>

namespace runeward {

// The seconds since the local midnight on the system's clock, to the microsecond.
double LocalSecondsSinceMidnight();
// "HH:MM:SS" of a number of seconds since midnight.
std::string ClockTextOf(double secondsSinceMidnight);

}  // namespace runeward
