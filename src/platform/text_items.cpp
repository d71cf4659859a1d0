// The text items that every text file of the game is made of, and the lines they are
// written as.
//
// Reading one item:
// - Blanks, tabs and LF characters before the item are skipped.
// - An unquoted item runs up to, not including, the next comma or CR (or the end of the
//   file). LF and NUL characters inside it are dropped; blanks at its end are removed,
//   tabs at its end stay.
// - When the first character after the skipped ones is a double quote, the item is the
//   text after it up to the next double quote (or the end of the file), with commas,
//   blanks and line ends kept. After the closing quote blanks are skipped; a comma or a
//   CR then ends the item, and any other character is left for the next item.
// - The comma or CR that ends an item is consumed, and so is an LF right behind a CR.
//   So an item that ends at a comma leaves the rest of the line for the next item, and
//   an empty line is an empty item.
// - Reading when no byte at all is left is "Input past end of file". Bytes that are
//   only blanks and line ends still give an (empty) item.
//
// A number item is read the same way, except that it also ends at a blank (after which
// blanks are skipped and a comma or CR LF is consumed as after a quoted item) and at an
// LF, as the BASIC reader's numbers do. Its text is taken as the BASIC reader takes it:
// an optional sign, digits with an optional decimal point, an optional exponent (E or
// D); reading stops at the first character that does not fit. A text that does not
// begin with a number (an empty one too) is "Type mismatch": a number the file lacks is
// a broken file, not a 0. The value is rounded to the nearest integer, halves to the
// even one; outside -32768..32767 it is "Overflow".

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/text.h"

namespace runeward {

namespace {

constexpr int kCR = 13;
constexpr int kLF = 10;

// A read-text channel's stream, which counts the bytes it consumes: so where an item
// begins is known without asking the host, as ftell does on every call.
class TextStream {
 public:
  TextStream(std::FILE* file, int64_t& position) : file_(file), position_(position) {}
  int Get() {
    const int c = std::getc(file_);
    if (c != EOF) ++position_;
    return c;
  }
  void Unget(int c) {
    std::ungetc(c, file_);
    --position_;
  }
  int Peek() {
    const int c = std::getc(file_);
    if (c != EOF) std::ungetc(c, file_);
    return c;
  }
  int64_t position() const { return position_; }
  bool failed() const { return std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
  int64_t& position_;
};

// Consumes an LF that follows right behind.
void SkipLF(TextStream& in) {
  const int c = in.Get();
  if (c != kLF && c != EOF) in.Unget(c);
}

// Skips the blanks, tabs and LFs before an item; gives the first other character,
// already consumed, or EOF, and sets offset to where that character stands.
int SkipToItem(TextStream& in, int64_t& offset) {
  int c;
  do c = in.Get();
  while (c == ' ' || c == '\t' || c == kLF);
  offset = in.position() - (c == EOF ? 0 : 1);
  return c;
}

// Skips blanks; then a comma, or a CR with its LF, ends the item, and any other
// character is left for the next one.
void FinishItem(TextStream& in) {
  int c;
  do c = in.Get();
  while (c == ' ');
  if (c == kCR) {
    SkipLF(in);
  } else if (c != ',' && c != EOF) {
    in.Unget(c);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of the number that text begins with, or nothing when it is certainly
// beyond the 16-bit range. Sets isNumber to false when the text begins with no digit.
std::optional<double> LeadingNumber(const std::string& text, bool& isNumber) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The value is 0.digits times ten to the power exponent, with digits free of leading
  // zeros.
  std::string digits;
  long exponent = 0;
  bool anyDigit = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    anyDigit = true;
    if (digits.empty() && text[i] == '0') continue;
    digits += text[i];
    ++exponent;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (digits.empty() && text[i] == '0') {
        --exponent;
      } else {
        digits += text[i];
      }
    }
  }
  isNumber = anyDigit;
  if (!anyDigit || digits.empty()) return 0.0;

  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    bool negativeExponent = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negativeExponent = text[j++] == '-';
    long power = 0;
    for (; j < text.size() && IsDigit(text[j]); ++j) {
      if (power < 1000000) power = power * 10 + (text[j] - '0');
    }
    exponent += negativeExponent ? -power : power;
  }

  if (exponent > 5) return std::nullopt;  // at least 100000
  if (exponent < -1) return 0.0;          // below 0.01
  // A double carries no more digits than these.
  if (digits.size() > 40) digits.resize(40);
  const std::string plain = "0." + digits + "e" + std::to_string(exponent);
  double value = 0;
  std::from_chars(plain.data(), plain.data() + plain.size(), value);
  return negative ? -value : value;
}

double RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double rest = value - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

std::string Files::ReadTextItem(int channel) {
  Channel& open = GetIn(channel, OpenMode::kReadText);
  TextStream in(open.file, open.readPosition);
  if (in.Peek() == EOF) Fail("Input past end of file", channel);

  std::string item;
  int c = SkipToItem(in, open.itemOffset);
  if (c == '"') {
    while ((c = in.Get()) != EOF && c != '"') item += static_cast<char>(c);
    if (c == '"') FinishItem(in);
  } else {
    for (; c != EOF && c != ',' && c != kCR; c = in.Get()) {
      if (c != kLF && c != 0) item += static_cast<char>(c);
    }
    if (c == kCR) SkipLF(in);
    item = WithoutTrailingBlanks(item);
  }
  if (in.failed()) Fail("Permission denied", channel);
  return item;
}

std::string Files::ReadTextItem(int channel, size_t width) {
  return FixedWidth(ReadTextItem(channel), width);
}

int16_t Files::ReadIntegerItem(int channel) {
  Channel& open = GetIn(channel, OpenMode::kReadText);
  TextStream in(open.file, open.readPosition);
  if (in.Peek() == EOF) Fail("Input past end of file", channel);

  std::string text;
  int c = SkipToItem(in, open.itemOffset);
  for (; c != EOF && c != ' ' && c != ',' && c != kCR && c != kLF; c = in.Get()) {
    if (c != 0) text += static_cast<char>(c);
  }
  if (c == kCR) {
    SkipLF(in);
  } else if (c == ' ' || c == kLF) {
    FinishItem(in);
  }
  if (in.failed()) Fail("Permission denied", channel);

  bool isNumber = false;
  const std::optional<double> value = LeadingNumber(text, isNumber);
  if (!value) Fail("Overflow", channel);
  if (!isNumber) Fail("Type mismatch", channel);
  const double rounded = RoundHalfToEven(*value);
  if (rounded < -32768 || rounded > 32767) Fail("Overflow", channel);
  return static_cast<int16_t>(rounded);
}

int64_t Files::ItemOffset(int channel) { return GetIn(channel, OpenMode::kReadText).itemOffset; }

bool Files::AtEnd(int channel) {
  Channel& open = Get(channel);
  if (open.mode == OpenMode::kWriteText) Fail("Bad file name or number", channel);
  if (open.mode == OpenMode::kReadText) return TextStream(open.file, open.readPosition).Peek() == EOF;
  if (std::fseek(open.file, 0, SEEK_CUR) != 0) Fail("Permission denied", channel);
  return std::ftell(open.file) >= FileLength(channel);
}

void Files::WriteTextLine(int channel, const std::string& text) {
  std::FILE* file = GetIn(channel, OpenMode::kWriteText).file;
  const std::string line = text + "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
#ifdef EDQUOT
    const bool full = errno == ENOSPC || errno == EDQUOT;
#else
    const bool full = errno == ENOSPC;
#endif
    Fail(full ? "Disk full" : "Permission denied", channel);
  }
}

void Files::WriteIntegerLine(int channel, int16_t value) {
  const int number = value;
  // A sign (a blank for none), the digits and a blank. Built by appending: g++ 12 at -O3
  // warns (-Wrestrict, wrongly) about a literal + string.
  std::string line(1, number < 0 ? '-' : ' ');
  line.append(std::to_string(number < 0 ? -number : number)).append(" ");
  WriteTextLine(channel, line);
}

}  // namespace runeward
