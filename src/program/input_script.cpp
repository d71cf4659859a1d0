/*
 * Reads a text script line by line into a flat list of commands, then plays that list against the
 * game, a step at a time, whenever the host polls for input. Parsing looks each line's first word
 * up in a table whose row checks the argument and appends one or more primitive commands; a bad
 * line ends the parse with an error that carries its number. Playing keeps an index into the list
 * and a single waiting state shared by the commands that can hold. Each poll runs commands until
 * one has to wait or none are left, and then draws on followed lines if the host supplies them.
 * Host callbacks must be connected before the first poll, since a command whose callback is empty
 * passes without effect.
 */
#include "program/input_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/program_exit.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

// False for empty text. Checking the digits here keeps a minus sign out of DecimalNumber, because
// from_chars on an int would accept one.
bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A non-negative decimal number that fits in an int.
std::optional<int> DecimalNumber(std::string_view text) {
  if (!AllDigits(text)) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digits are already checked, so what fails here is a number too large for an int, such as
  // 99999999999.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Set-1 make codes of the letter keys, A to Z.
constexpr std::array<int, 26> kLetterCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                              36, 37, 38, 50, 49, 24, 25, 16, 19,
                                              31, 20, 22, 47, 17, 45, 21, 44};

// A code may stand here once only if ScanCodeOfKey and KeyName are to agree, since KeyName returns
// the first row with the code. F11 and F12 have rows because their codes, 87 and 88, do not follow
// on from F10's 68.
struct NamedKey {
  std::string_view name;
  int code;
};
// Each name as a recording writes it; read in any case.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", 1},      {"Enter", 28},     {"Space", 57},    {"Period", 52},
    {"Up", 72},      {"Down", 80},      {"Left", 75},     {"Right", 77},
    {"KpPlus", 78},  {"KpMinus", 74},   {"Ctrl", 29},     {"Shift", 42},
    {"Alt", 56},     {"Tab", 15},       {"Backspace", 14}, {"Delete", 83},
    {"F11", 87},     {"F12", 88},       {"Slash", 53},
};
// F1 to F10 follow one another from 59 on.
constexpr int kF1Code = 59;

// A whole number, possibly negative, that fits in an int.
std::optional<int> SignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') {
    auto n = DecimalNumber(text.substr(1));
    if (!n) return std::nullopt;
    // The negation cannot overflow, as the digits after the sign were read as an int of 0 or more.
    // "--5" is refused, because the text after the first sign must be digits only.
    return -*n;
  }
  return DecimalNumber(text);
}

std::string LineError(int line, const std::string& message) {
  return "script line " + std::to_string(line) + ": " + message;
}

std::string Unescape(std::string_view text, int line) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash needs a character after it; without this check the step to the next character
    // would read past the end of the text.
    if (i + 1 == text.size()) throw ScriptError(LineError(line, "'\\' at the end of the text"));
    switch (text[++i]) {
      case 'n': out += '\r'; break;  // Enter types a carriage return
      case 'b': out += '\b'; break;
      case 'e': out += '\x1b'; break;
      case '\\': out += '\\'; break;
      default:
        throw ScriptError(LineError(line, std::string("unknown escape '\\") + text[i] + "'"));
    }
  }
  return out;
}

}  // namespace

// The order of the tests settles what digits mean: one character is a key, two or more are a code.
// So "7" is the digit key with code 8, while "07" is code 7.
std::optional<int> ScanCodeOfKey(std::string_view key) {
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The table is indexed by the letter's distance from A, so "s" becomes S, index 18, code 31.
    if (c >= 'A' && c <= 'Z') return kLetterCodes[c - 'A'];
    if (c == '0') return 11;
    if (c >= '1' && c <= '9') return c - '1' + 2;
    return std::nullopt;
  }
  if (AllDigits(key)) {
    auto code = DecimalNumber(key);
    // Codes stop at 127 because the runner sets bit 7 to turn a make code into a break code.
    if (code && *code <= 127) return code;
    return std::nullopt;
  }
  std::string name = Lower(key);
  for (const NamedKey& named : kNamedKeys) {
    if (Lower(named.name) == name) return named.code;
  }
  if (name.size() >= 2 && name[0] == 'f') {
    auto n = DecimalNumber(std::string_view(name).substr(1));
    // F10 gives 59 - 1 + 10 = 68. The test of the second character refuses a leading zero, as in
    // "f01", which would otherwise read as F1.
    if (n && *n >= 1 && *n <= 10 && name[1] != '0') return kF1Code - 1 + *n;
  }
  return std::nullopt;
}

// Tries the named keys, then F1 to F10, the letters and the digits, and falls back to the number.
std::string KeyName(int code) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == code) return std::string(named.name);
  }
  if (code >= kF1Code && code < kF1Code + 10) {
    return std::string("F").append(std::to_string(code - kF1Code + 1));
  }
  for (size_t i = 0; i < kLetterCodes.size(); ++i) {
    if (kLetterCodes[i] == code) return std::string(1, static_cast<char>('A' + i));
  }
  if (code >= 2 && code <= 10) return std::string(1, static_cast<char>('1' + code - 2));
  if (code == 11) return "0";
  // Any other key by its code, with at least two digits: one digit is a digit key. (Built
  // by appending: g++ 12 at -O3 warns, wrongly, of "0" + string.)
  std::string digits = std::to_string(code);
  // Code 0 is the one-digit code that gets this far, and it becomes "00"; written as "0" it would
  // read back as the digit key with code 11.
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits;
}

namespace {

// One line of a script being read: its command word, its argument, and the commands
// read so far, which the line adds to.
struct ScriptLine {
  std::string word;  // in lower case
  // The argument: for type and the file commands everything after one blank, for the
  // others the rest without surrounding blanks.
  std::string_view rest;
  // The view that the readers and ReadArgument use; type takes its text from rest instead, so that
  // leading and trailing blanks are typed too.
  std::string_view trimmed;
  int number = 0;
  int key = 0;  // the scan code, for the commands of a key
  // A reference to the list ParseScript is building, so a reader can append several commands and
  // ReadSeed can look back at earlier ones.
  std::vector<ScriptCommand>& commands;

  // Never returns, which is why the readers may use an optional's value straight after a failed
  // check calls it.
  [[noreturn]] void Fail(const std::string& message) const {
    throw ScriptError(LineError(number, message));
  }
  void Add(ScriptCommand::Kind kind, int value = 0, std::string text = {}, int value2 = 0) {
    // The line number goes with each command, so the parts of a tap or a click all report the line
    // they were written on.
    commands.push_back(ScriptCommand{kind, value, std::move(text), number, value2});
  }
};

using Kind = ScriptCommand::Kind;

// What a command's argument must be before the command reads it.
enum class Argument {
  kAny,   // read by the command itself
  kKey,   // a key name
  kNone,  // nothing
};

struct ScriptVerb {
  std::string_view name;
  Argument argument;
  // A plain function pointer, so a lambda in the table must not capture anything; all it needs
  // comes through the line.
  void (*read)(ScriptLine& line);
};

void ReadFrames(ScriptLine& line) {
  auto n = DecimalNumber(line.trimmed);
  if (!n) line.Fail("'frames' needs a number of frames, 0 or more");
  line.Add(Kind::kFrames, *n);
}

void ReadSeed(ScriptLine& line) {
  const std::string_view trimmed = line.trimmed;
  double seed = 0;
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), seed);
  // The whole argument must be used up, so "12x" is refused. The finiteness test is needed because
  // from_chars also reads "inf" and "nan" as doubles.
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() ||
      !std::isfinite(seed)) {
    line.Fail("'seed' needs a number");
  }
  for (const ScriptCommand& earlier : line.commands) {
    if (earlier.kind == Kind::kSeed) {
      line.Fail("a second 'seed' (the first is on line " + std::to_string(earlier.line) + ")");
    }
  }
  // Kept as text, not as a double, since a command's value is an int; ScriptSeed converts it
  // again.
  line.Add(Kind::kSeed, 0, std::string(trimmed));
}

// mouse X Y, click X Y [right].
void ReadPointer(ScriptLine& line) {
  const std::string& word = line.word;
  const auto words = SplitWords(line.trimmed, " \t");
  const bool right = word == "click" && words.size() == 3 && Lower(words[2]) == "right";
  // Past this check there are at least two words, so reading the first two below stays in range. A
  // third word passes for click alone, and only if it is "right".
  if (words.size() != 2 && !right) {
    line.Fail("'" + word + "' needs X Y" + (word == "click" ? " [right]" : ""));
  }
  auto x = DecimalNumber(words[0]);
  auto y = DecimalNumber(words[1]);
  // Only the upper bounds need a test, as DecimalNumber yields nothing below 0. The last pixel
  // accepted is 319 199.
  if (!x || !y || *x >= 320 || *y >= 200) line.Fail("'" + word + "' needs a pixel of 320x200");
  line.Add(Kind::kMouse, *x, "", *y);
  if (word == "click") {
    const int button = right ? 1 : 0;
    line.Add(Kind::kButton, button, "", 1);
    // The frame between down and up lets the game poll while the button is held. "click 10 20
    // right" thus becomes a move to 10, 20, button 1 down, one frame, button 1 up.
    line.Add(Kind::kFrames, 1);
    line.Add(Kind::kButton, button, "", 0);
  }
}

void ReadButton(ScriptLine& line) {
  const auto words = SplitWords(line.trimmed, " \t");
  // Any other number of words leaves both strings empty, so the one check below catches a wrong
  // count and a wrong word alike.
  const std::string which = words.size() == 2 ? Lower(words[0]) : "";
  const std::string how = words.size() == 2 ? Lower(words[1]) : "";
  if ((which != "left" && which != "right") || (how != "down" && how != "up")) {
    line.Fail("'button' needs left or right, then down or up");
  }
  line.Add(Kind::kButton, which == "right" ? 1 : 0, "", how == "down" ? 1 : 0);
}

void ReadWheel(ScriptLine& line) {
  auto steps = SignedNumber(line.trimmed);
  if (!steps) line.Fail("'wheel' needs a number of steps (up positive)");
  line.Add(Kind::kWheel, *steps);
}

// screen FILE, dump FILE.
void ReadOutput(ScriptLine& line) {
  if (line.trimmed.empty()) line.Fail("'" + line.word + "' needs a file name");
  line.Add(line.word == "screen" ? Kind::kScreen : Kind::kDump, 0, std::string(line.trimmed));
}

// The commands of a script, a row each.
constexpr ScriptVerb kVerbs[] = {
    {"press", Argument::kKey, [](ScriptLine& line) { line.Add(Kind::kPress, line.key); }},
    {"release", Argument::kKey, [](ScriptLine& line) { line.Add(Kind::kRelease, line.key); }},
    {"tap", Argument::kKey,
     [](ScriptLine& line) {
       line.Add(Kind::kPress, line.key);
       // Without this wait the make and break codes would be delivered in the same poll, and the
       // game could miss the key being down.
       line.Add(Kind::kFrames, 1);
       line.Add(Kind::kRelease, line.key);
     }},
    {"frames", Argument::kAny, ReadFrames},
    {"idle", Argument::kNone, [](ScriptLine& line) { line.Add(Kind::kIdle); }},
    {"type", Argument::kAny,
     [](ScriptLine& line) { line.Add(Kind::kType, 0, Unescape(line.rest, line.number)); }},
    {"seed", Argument::kAny, ReadSeed},
    {"mouse", Argument::kAny, ReadPointer},
    {"click", Argument::kAny, ReadPointer},
    {"button", Argument::kAny, ReadButton},
    {"wheel", Argument::kAny, ReadWheel},
    {"screen", Argument::kAny, ReadOutput},
    {"dump", Argument::kAny, ReadOutput},
};

// Runs before the verb's own reader and fills in the key, on which press, release and tap rely.
void ReadArgument(ScriptLine& line, Argument argument) {
  switch (argument) {
    case Argument::kAny: return;
    case Argument::kKey: {
      if (line.trimmed.empty()) line.Fail("'" + line.word + "' needs a key");
      auto code = ScanCodeOfKey(line.trimmed);
      if (!code) line.Fail("unknown key '" + std::string(line.trimmed) + "'");
      line.key = *code;
      return;
    }
    case Argument::kNone:
      if (!line.trimmed.empty()) line.Fail("'" + line.word + "' takes no argument");
      return;
  }
}

}  // namespace

// Stops at the first bad line by throwing, so a caller gets the commands of the whole text or
// none. Blank lines and comments give no commands but are counted, which keeps the line numbers
// true to the text.
std::vector<ScriptCommand> ParseScript(std::string_view text) {
  // Skips a UTF-8 byte order mark, which would otherwise become part of the first command word.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline. npos has to be handled apart, because npos + 1 wraps to 0,
    // nothing would be removed and the loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character that is not blank; further on it belongs to
    // the argument, so "type #1" types it.
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);

    size_t wordEnd = line.find_first_of(" \t");
    const std::string_view rest =
        wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);
    // The argument views point into the caller's text, which has to outlive this call only, since
    // the commands store their own copies.
    ScriptLine read{Lower(line.substr(0, wordEnd)), rest, rest, lineNumber, 0, commands};
    while (!read.trimmed.empty() && (read.trimmed.front() == ' ' || read.trimmed.front() == '\t'))
      read.trimmed.remove_prefix(1);
    while (!read.trimmed.empty() && (read.trimmed.back() == ' ' || read.trimmed.back() == '\t'))
      read.trimmed.remove_suffix(1);

    const ScriptVerb* verb = nullptr;
    for (const ScriptVerb& candidate : kVerbs) {
      if (candidate.name == read.word) verb = &candidate;
    }
    if (!verb) read.Fail("unknown command '" + std::string(line.substr(0, wordEnd)) + "'");
    ReadArgument(read, verb->argument);
    verb->read(read);
  }
  return commands;
}

std::vector<ScriptCommand> LoadScript(const std::filesystem::path& path) {
  // Opened in binary so that the text arrives unchanged; ParseScript strips the carriage return of
  // a CRLF line itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read the script " + Utf8Of(path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseScript(text);
}

std::optional<double> ScriptSeed(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    if (command.kind != ScriptCommand::Kind::kSeed) continue;
    double seed = 0;
    // The result is not checked again, because ReadSeed accepted this same text with the same
    // conversion.
    std::from_chars(command.text.data(), command.text.data() + command.text.size(), seed);
    return seed;
  }
  return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands)
    : commands_(std::move(commands)) {}

// Parses each followed line as a script of its own and passes over those that give no commands.
// The end of the lines and a line in error both finish the following for good.
bool ScriptRunner::ReadMore() {
  while (nextLine_) {
    std::optional<std::string> line = nextLine_();
    if (!line) break;
    ++linesFollowed_;
    std::vector<ScriptCommand> more;
    try {
      more = ParseScript(*line);
    } catch (const ScriptError& e) {
      if (lineErrors_) lineErrors_("line " + std::to_string(linesFollowed_) + ": " + e.what());
      break;
    }
    for (ScriptCommand& command : more) {
      command.line = linesFollowed_;
      commands_.push_back(std::move(command));
    }
    if (!more.empty()) return true;
  }
  // Dropping the callback keeps later polls from asking a source that has ended.
  nextLine_ = nullptr;
  return false;
}

void ScriptRunner::OnPoll(bool blocked) {
  // Tested only at the start of a poll. When the last command runs in the loop below, OnPoll
  // returns normally and the game has until its next poll to act on it.
  if (next_ >= commands_.size() && !ReadMore()) throw ProgramExit{ExitReason::kScriptEnd};
  while (next_ < commands_.size() || ReadMore()) {
    // Taken afresh on each pass: ReadMore, called in the loop condition, may grow the list and
    // move its elements.
    const ScriptCommand& command = commands_[next_];
    if (!Step(command, blocked)) return;
    // Input given in this poll may be just what the game waits for: it has not looked
    // yet, so it no longer counts as blocked until it polls again.
    if (command.kind == ScriptCommand::Kind::kPress ||
        command.kind == ScriptCommand::Kind::kRelease ||
        command.kind == ScriptCommand::Kind::kType ||
        command.kind == ScriptCommand::Kind::kMouse ||
        command.kind == ScriptCommand::Kind::kButton ||
        command.kind == ScriptCommand::Kind::kWheel) {
      blocked = false;
    }
    // Must be cleared before the next command, which would otherwise measure its wait from the
    // start of this one.
    waiting_ = false;
    ++next_;
  }
}

void ScriptRunner::Hold(const ScriptCommand& command, const char* waitsFor) {
  const int64_t frames = host_.framesShown ? host_.framesShown() : 0;
  if (!waiting_) {
    waiting_ = true;
    waitFrom_ = frames;
  }
  // The wait is counted from the first poll that held: begun at frame 100, it throws once frame
  // 20100 has been shown.
  if (frames - waitFrom_ >= kMaxWaitFrames) {
    throw ScriptStuck("line " + std::to_string(command.line) + ": `" +
                      (command.kind == ScriptCommand::Kind::kIdle ? "idle" : "type") + "` waited " +
                      std::to_string(kMaxWaitFrames) + " frames; " + waitsFor);
  }
}

bool ScriptRunner::Step(const ScriptCommand& command, bool blocked) {
  using Kind = ScriptCommand::Kind;
  switch (command.kind) {
    case Kind::kPress:
      if (host_.deliverKey) host_.deliverKey(static_cast<uint8_t>(command.value));
      return true;
    case Kind::kRelease:
      // Bit 7 marks a break code: Enter, 28 or 0x1C, is released with 0x9C.
      if (host_.deliverKey) host_.deliverKey(static_cast<uint8_t>(command.value | 0x80));
      return true;
    case Kind::kFrames: {
      int64_t frames = host_.framesShown ? host_.framesShown() : 0;
      if (!waiting_) {
        waiting_ = true;
        waitUntilFrame_ = frames + command.value;
      }
      // A game blocked on input ends the wait early, as it may show no more frames until a key
      // comes. After a press in the same poll blocked is already false, so the frame of a tap
      // holds at least until the next poll. "frames 0" passes at once.
      return blocked || frames >= waitUntilFrame_;
    }
    case Kind::kIdle:
      // Passing an idle leaves blocked as it was, so two in a row pass in one poll, while an idle
      // after a key press waits for a later one.
      if (blocked) return true;
      Hold(command, "the game never waited for input");
      return false;
    case Kind::kType:
      // Typed characters are held back while the game reads raw keys, and the command is tried
      // again on each poll until the hook is gone.
      if (host_.hookInstalled && host_.hookInstalled()) {
        Hold(command, "the game kept taking raw keys, so no typed character could reach it");
        return false;
      }
      if (host_.typeText) host_.typeText(command.text);
      return true;
    case Kind::kScreen:
      if (outputs_.writeScreen) outputs_.writeScreen(command.text);
      return true;
    case Kind::kDump:
      if (outputs_.writeDump) outputs_.writeDump(command.text);
      return true;
    case Kind::kSeed:
      return true;  // taken before the game started
    case Kind::kMouse:
      if (pointer_.movePointer) pointer_.movePointer(command.value, command.value2);
      return true;
    case Kind::kButton:
      if (pointer_.setButton) pointer_.setButton(command.value, command.value2 != 0);
      return true;
    case Kind::kWheel:
      if (pointer_.turnWheel) pointer_.turnWheel(command.value);
      return true;
  }
  return true;
}

}  // namespace runeward
