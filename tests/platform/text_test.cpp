// The small text helpers: case changes touch only ASCII letters, and the padded fields
// cut or keep their text as each one says.

#include "platform/text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace runeward {
namespace {

using namespace std::string_literals;

// Each row wraps its helper in a lambda, so helpers that need a width and helpers that don't share
// one signature and one table.
struct TextCase {
  const char* name;
  std::function<std::string(const std::string&)> helper;
  std::string text;
  std::string expected;
};

// The bytes @, [, ` and { lie directly beside the letter ranges, so a range check that is off by
// one shows up here. \xC4 and \xE4 differ by 0x20, just as A and a do, and must still come back
// unchanged. The row with a NUL needs the s suffix: built from a plain literal, the string would
// stop at the NUL and lose the blank after it.
const TextCase kTextCases[] = {
    {"Lower changes the ASCII capitals only", [](auto& t) { return Lower(t); }, "AbZ[@`9\xC4", "abz[@`9\xC4"},
    {"Upper changes the ASCII small letters only", [](auto& t) { return Upper(t); }, "aBz{`9\xE4", "ABZ{`9\xE4"},
    {"trailing blanks go", [](auto& t) { return WithoutTrailingBlanks(t); }, " a b  ", " a b"},
    {"trailing tabs stay", [](auto& t) { return WithoutTrailingBlanks(t); }, "a\t ", "a\t"},
    {"only blanks leave nothing", [](auto& t) { return WithoutTrailingBlanks(t); }, "   ", ""},
    {"a NUL is not a blank", [](auto& t) { return WithoutTrailingBlanks(t); }, "a\0 "s, "a\0"s},
    {"a fixed width pads", [](auto& t) { return FixedWidth(t, 8); }, "abc", "abc     "},
    {"a fixed width cuts", [](auto& t) { return FixedWidth(t, 8); }, "abcdefghij", "abcdefgh"},
    {"an empty fixed width", [](auto& t) { return FixedWidth(t, 0); }, "abc", ""},
    {"padding on the left", [](auto& t) { return PaddedLeft(t, 5); }, "42", "   42"},
    {"padding on the left never cuts", [](auto& t) { return PaddedLeft(t, 2); }, "-123", "-123"},
    {"padding on the right", [](auto& t) { return PaddedRight(t, 3); }, "1", "1  "},
    {"padding on the right never cuts", [](auto& t) { return PaddedRight(t, 3); }, "ALICEJR", "ALICEJR"},
};

TEST(TextTest, Helpers) {
  for (const TextCase& c : kTextCases) {
    // A failed row is reported by its name and the loop goes on to the rest.
    EXPECT_EQ(c.helper(c.text), c.expected) << c.name;
  }
}

TEST(TextTest, LowerCharChangesTheCapitalsOnly) {
  EXPECT_EQ(LowerChar('A'), 'a');
  EXPECT_EQ(LowerChar('Z'), 'z');
  EXPECT_EQ(LowerChar('a'), 'a');
  EXPECT_EQ(LowerChar('@'), '@');  // the bytes around the capitals
  EXPECT_EQ(LowerChar('['), '[');
  // Adding 0x20 to this byte would give \xE4, the small letter in Latin-1.
  EXPECT_EQ(LowerChar('\xC4'), '\xC4');
}

}  // namespace
}  // namespace runeward
