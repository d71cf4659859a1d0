/*
 * Reads the system clock as local seconds since midnight and formats such counts as clock text;
 * the two functions share no state.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace runeward {

double LocalSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1'000'000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + micros / 1e6;
}

std::string ClockTextOf(double secondsSinceMidnight) {
  // Floor rather than truncation: -0.5 becomes -1, wraps to 86399 and prints 23:59:59, while 86400
  // wraps to 00:00:00.
  long whole = static_cast<long>(std::floor(secondsSinceMidnight));
  whole %= 86400;
  if (whole < 0) whole += 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60,
                whole % 60);
  return text;
}

}  // namespace runeward
