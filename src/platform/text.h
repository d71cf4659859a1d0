#pragma once
// Small text helpers: ASCII case, and the blank-padded fields that the game's files and
// screens hold.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runeward {

// Only the ASCII letters change case; every other byte stays as it is.
// (Inline: every play frame asks it of every map cell.)
inline char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);

// The text without the blanks at its end (tabs stay).
std::string WithoutTrailingBlanks(std::string_view text);

// Cut or padded with blanks to exactly width characters, as the fixed-width fields of
// the game's files hold a name.
std::string FixedWidth(std::string_view text, size_t width);

// Padded with blanks to at least width characters, on the left or on the right; a text
// that is already as wide stays whole.
std::string PaddedLeft(std::string_view text, size_t width);
std::string PaddedRight(std::string_view text, size_t width);

// The words of a text: the runs of characters that are not separators, in order.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators);

}  // namespace runeward
