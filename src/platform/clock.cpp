#include "platform/clock.h"

#include <cmath>
#include <cstdio>

namespace runeward {

std::string ClockTextOf(double secondsSinceMidnight) {
  long whole = static_cast<long>(std::floor(secondsSinceMidnight));
  whole %= 86400;
  if (whole < 0) whole += 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60,
                whole % 60);
  return text;
}

}  // namespace runeward
