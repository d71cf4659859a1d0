#pragma once
// Input scripts: a text file of commands that plays the part of the player. The parser
// turns the text into commands; a ScriptRunner plays them whenever the game polls its
// input. The runner knows nothing of the host it drives: the host connects it through
// a few callbacks, so a headless host and a windowed one can play the same script.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_exit.h"

namespace runeward {

// "--script -" reads the script from standard input, "dump -" writes to standard output.
inline constexpr const char* kStandardStreams = "-";

struct ScriptCommand {
  enum class Kind {
    kPress,    // value: scan code
    kRelease,  // value: scan code
    kFrames,   // value: frame count
    kIdle,
    kType,     // text: the characters, escapes resolved
    kScreen,   // text: file to write the graphics screen to
    kDump,     // text: file to write the state dump to
    kSeed,     // text: the seed, as written; applied before the game starts
    kMouse,    // value, value2: the pointer's pixel of the 320x200 picture
    kButton,   // value: 0 left, 1 right; value2: 1 down, 0 up
    kWheel,    // value: steps, up positive
  };
  Kind kind = Kind::kIdle;
  int value = 0;
  std::string text;
  int line = 0;  // 1-based line of the script it came from
  int value2 = 0;

  bool operator==(const ScriptCommand&) const = default;
};

// A script that cannot be read; the message names the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A script that holds at an `idle` or a `type` for kMaxWaitFrames displayed frames:
// what it waits for cannot come (an `idle` in the selector, which never waits for a
// key; a `type` during play, whose keyboard hook stays), so the run ends with
// ScriptStuck (platform/program_exit.h) rather than playing on for ever.
inline constexpr int64_t kMaxWaitFrames = 20000;

// The scan code of a key name (any case: "Esc", "Enter", "F1", "S", "7", ...), or of a
// number written with two or more digits ("01", "28"), 0..127. A single digit is the
// digit key, as on the keyboard ("1" is scan code 2).
std::optional<int> ScanCodeOfKey(std::string_view key);
// A scan code (0..127) as a script names it, so that ScanCodeOfKey reads it back: the
// key's name where it has one ("Esc", "F1", "S", "7"), else the code with at least two
// digits ("00", "55").
std::string KeyName(int code);

// Parses a whole script; "tap KEY" becomes press, frames 1, release, and "click X Y"
// mouse, button down, frames 1, button up.
std::vector<ScriptCommand> ParseScript(std::string_view text);
std::vector<ScriptCommand> LoadScript(const std::filesystem::path& path);

// The seed a script gives with "seed N" (at most one per script), if any.
std::optional<double> ScriptSeed(const std::vector<ScriptCommand>& commands);

class ScriptRunner {
 public:
  // What the runner needs of the host it drives.
  struct HostLinks {
    std::function<void(uint8_t)> deliverKey;               // one raw set-1 byte
    std::function<void(const std::string&)> typeText;      // queue typed characters
    std::function<bool()> hookInstalled;                   // raw keys reach the game
    std::function<int64_t()> framesShown;                  // displayed frames so far
  };
  // The mouse of the host, for `mouse`, `button`, `click` and `wheel`; a host without
  // one leaves them unconnected and those commands do nothing.
  struct PointerLinks {
    std::function<void(int, int)> movePointer;  // to a picture pixel
    std::function<void(int, bool)> setButton;   // 0 left, 1 right; down
    std::function<void(int)> turnWheel;         // steps, up positive
  };
  // Where `screen` and `dump` write their files.
  struct Outputs {
    std::function<void(const std::string&)> writeScreen;
    std::function<void(const std::string&)> writeDump;
  };

  explicit ScriptRunner(std::vector<ScriptCommand> commands);

  void ConnectHost(HostLinks links) { host_ = std::move(links); }
  void ConnectPointer(PointerLinks links) { pointer_ = std::move(links); }
  void SetOutputs(Outputs outputs) { outputs_ = std::move(outputs); }
  // Lines to read when the commands run out, one at a time, as the game asks for input
  // (a program that plays the game through a pipe answers what a dump has shown); an
  // empty answer ends them. A line that cannot be read ends them too, named on errors.
  void FollowLines(std::function<std::optional<std::string>()> nextLine,
                   std::function<void(const std::string&)> errors) {
    nextLine_ = std::move(nextLine);
    lineErrors_ = std::move(errors);
  }

  // Called by the host on every poll of the input. Runs commands until one has to wait
  // or the script is done; once the last command has run, the next poll ends the run
  // with ProgramExit{kScriptEnd}. blocked: the game is waiting for input that has not
  // come yet.
  void OnPoll(bool blocked);

  // The index of the command that runs or waits next; commands().size() when done.
  size_t position() const { return next_; }
  const std::vector<ScriptCommand>& commands() const { return commands_; }

 private:
  // Runs the current command; false while it has to wait.
  bool Step(const ScriptCommand& command, bool blocked);
  // Reads followed lines until one gives commands; false when they have ended.
  bool ReadMore();
  // Counts the frames an idle or a type has waited; ScriptStuck past the bound.
  void Hold(const ScriptCommand& command, const char* waitsFor);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  bool waiting_ = false;          // the current command has begun waiting
  int64_t waitUntilFrame_ = 0;    // for frames N
  int64_t waitFrom_ = 0;          // for idle and type: the frames shown when it began
  HostLinks host_;
  PointerLinks pointer_;
  Outputs outputs_;
  std::function<std::optional<std::string>()> nextLine_;
  std::function<void(const std::string&)> lineErrors_;
  int linesFollowed_ = 0;
};

}  // namespace runeward
