#pragma once
// The C++ library of Debian's Emscripten (3.1.x, libc++ 14) has std::from_chars and
// std::to_chars for integers only. The browser build includes this header in every
// file: it supplies the double overloads the game uses, on the C library's strtod and
// printf, with the same results for the decimal numbers the game reads and writes
// (plain "C" notation, shortest text that reads back as the same double).

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  // from_chars takes no blanks, no '+' and no hexadecimal; strtod would.
  if (first == last || isspace(static_cast<unsigned char>(*first)) || *first == '+' ||
      (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))) {
    return {first, errc::invalid_argument};
  }
  const string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double parsed = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  char buffer[40];
  int length = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    length = snprintf(buffer, sizeof buffer, "%.*g", precision, value);
    if (strtod(buffer, nullptr) == value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < length; ++i) first[i] = buffer[i];
  return {first + length, errc()};
}

}  // namespace std

#endif
