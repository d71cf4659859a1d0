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
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Set-1 make codes of the letter keys, A to Z.
constexpr std::array<int, 26> kLetterCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                              36, 37, 38, 50, 49, 24, 25, 16, 19,
                                              31, 20, 22, 47, 17, 45, 21, 44};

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

std::optional<int> ScanCodeOfKey(std::string_view key) {
  if (key.size() == 1) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return kLetterCodes[c - 'A'];
    if (c == '0') return 11;
    if (c >= '1' && c <= '9') return c - '1' + 2;
    return std::nullopt;
  }
  if (AllDigits(key)) {
    auto code = DecimalNumber(key);
    if (code && *code <= 127) return code;
    return std::nullopt;
  }
  std::string name = Lower(key);
  for (const NamedKey& named : kNamedKeys) {
    if (Lower(named.name) == name) return named.code;
  }
  if (name.size() >= 2 && name[0] == 'f') {
    auto n = DecimalNumber(std::string_view(name).substr(1));
    if (n && *n >= 1 && *n <= 10 && name[1] != '0') return kF1Code - 1 + *n;
  }
  return std::nullopt;
}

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
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return digits;
}

std::vector<ScriptCommand> ParseScript(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);

    size_t wordEnd = line.find_first_of(" \t");
    std::string word = Lower(line.substr(0, wordEnd));
    // The argument: for type and the file commands everything after one blank, for the
    // others the rest without surrounding blanks.
    std::string_view rest =
        wordEnd == std::string_view::npos ? std::string_view() : line.substr(wordEnd + 1);
    std::string_view trimmed = rest;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
      trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
      trimmed.remove_suffix(1);

    auto fail = [&](const std::string& message) -> void {
      throw ScriptError(LineError(lineNumber, message));
    };
    auto key = [&]() {
      if (trimmed.empty()) fail("'" + word + "' needs a key");
      auto code = ScanCodeOfKey(trimmed);
      if (!code) fail("unknown key '" + std::string(trimmed) + "'");
      return *code;
    };
    auto noArgument = [&]() {
      if (!trimmed.empty()) fail("'" + word + "' takes no argument");
    };
    using Kind = ScriptCommand::Kind;
    auto add = [&](Kind kind, int value = 0, std::string argument = {}) {
      commands.push_back(ScriptCommand{kind, value, std::move(argument), lineNumber});
    };

    if (word == "press") {
      add(Kind::kPress, key());
    } else if (word == "release") {
      add(Kind::kRelease, key());
    } else if (word == "tap") {
      int code = key();
      add(Kind::kPress, code);
      add(Kind::kFrames, 1);
      add(Kind::kRelease, code);
    } else if (word == "frames") {
      auto n = DecimalNumber(trimmed);
      if (!n) fail("'frames' needs a number of frames, 0 or more");
      add(Kind::kFrames, *n);
    } else if (word == "idle") {
      noArgument();
      add(Kind::kIdle);
    } else if (word == "type") {
      add(Kind::kType, 0, Unescape(rest, lineNumber));
    } else if (word == "seed") {
      double seed = 0;
      auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), seed);
      if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size() ||
          !std::isfinite(seed)) {
        fail("'seed' needs a number");
      }
      for (const ScriptCommand& earlier : commands) {
        if (earlier.kind == Kind::kSeed) {
          fail("a second 'seed' (the first is on line " + std::to_string(earlier.line) + ")");
        }
      }
      add(Kind::kSeed, 0, std::string(trimmed));
    } else if (word == "mouse" || word == "click") {
      const auto words = SplitWords(trimmed, " \t");
      const bool right = word == "click" && words.size() == 3 && Lower(words[2]) == "right";
      if (words.size() != 2 && !right) {
        fail("'" + word + "' needs X Y" + (word == "click" ? " [right]" : ""));
      }
      auto x = DecimalNumber(words[0]);
      auto y = DecimalNumber(words[1]);
      if (!x || !y || *x >= 320 || *y >= 200) fail("'" + word + "' needs a pixel of 320x200");
      commands.push_back(ScriptCommand{Kind::kMouse, *x, "", lineNumber, *y});
      if (word == "click") {
        const int button = right ? 1 : 0;
        commands.push_back(ScriptCommand{Kind::kButton, button, "", lineNumber, 1});
        add(Kind::kFrames, 1);
        commands.push_back(ScriptCommand{Kind::kButton, button, "", lineNumber, 0});
      }
    } else if (word == "button") {
      const auto words = SplitWords(trimmed, " \t");
      const std::string which = words.size() == 2 ? Lower(words[0]) : "";
      const std::string how = words.size() == 2 ? Lower(words[1]) : "";
      if ((which != "left" && which != "right") || (how != "down" && how != "up")) {
        fail("'button' needs left or right, then down or up");
      }
      commands.push_back(
          ScriptCommand{Kind::kButton, which == "right" ? 1 : 0, "", lineNumber, how == "down" ? 1 : 0});
    } else if (word == "wheel") {
      auto steps = SignedNumber(trimmed);
      if (!steps) fail("'wheel' needs a number of steps (up positive)");
      add(Kind::kWheel, *steps);
    } else if (word == "screen" || word == "dump") {
      if (trimmed.empty()) fail("'" + word + "' needs a file name");
      add(word == "screen" ? Kind::kScreen : Kind::kDump, 0, std::string(trimmed));
    } else {
      fail("unknown command '" + std::string(line.substr(0, wordEnd)) + "'");
    }
  }
  return commands;
}

std::vector<ScriptCommand> LoadScript(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read the script " + Utf8Of(path));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseScript(text);
}

std::optional<double> ScriptSeed(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    if (command.kind != ScriptCommand::Kind::kSeed) continue;
    double seed = 0;
    std::from_chars(command.text.data(), command.text.data() + command.text.size(), seed);
    return seed;
  }
  return std::nullopt;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands)
    : commands_(std::move(commands)) {}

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
  nextLine_ = nullptr;
  return false;
}

void ScriptRunner::OnPoll(bool blocked) {
  if (next_ >= commands_.size() && !ReadMore()) throw ProgramExit{ExitReason::kScriptEnd};
  while (next_ < commands_.size() || ReadMore()) {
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
      if (host_.deliverKey) host_.deliverKey(static_cast<uint8_t>(command.value | 0x80));
      return true;
    case Kind::kFrames: {
      int64_t frames = host_.framesShown ? host_.framesShown() : 0;
      if (!waiting_) {
        waiting_ = true;
        waitUntilFrame_ = frames + command.value;
      }
      return blocked || frames >= waitUntilFrame_;
    }
    case Kind::kIdle:
      if (blocked) return true;
      Hold(command, "the game never waited for input");
      return false;
    case Kind::kType:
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
