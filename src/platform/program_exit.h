#pragma once
// The ways the program ends. Each unwinds to main as an exception, so that the keyboard
// is released and every file closed on every path, and a test can run a whole game in
// one process.

#include <stdexcept>
#include <string>

namespace runeward {

enum class ExitReason {
  kFatalStop,   // Escape in the selector, a converted tileset, an error screen, window closed
  kProgramEnd,  // a high-score name was saved
  kScriptEnd,   // the input script ran out
  kFrameLimit,  // --max-frames was reached
};

struct ProgramExit {
  ExitReason reason;
};

// A fatal error of the file services: its name ("File not found", "Input past end of
// file", "Overflow", ...) and the path it concerns.
class FileError : public std::runtime_error {
 public:
  FileError(std::string name, std::string path)
      : std::runtime_error(name + (path.empty() ? "" : ": " + path)),
        name_(std::move(name)),
        path_(std::move(path)) {}
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

 private:
  std::string name_;
  std::string path_;
};

// An input script waits for what cannot come (see kMaxWaitFrames): the run ends with
// this error, whose message names the script's line.
class ScriptStuck : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace runeward
