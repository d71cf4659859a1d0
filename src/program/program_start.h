#pragma once
// What the program is started with, the same on every system: its arguments in UTF-8
// and a console to print to.

#include <filesystem>
#include <string>
#include <vector>

namespace runeward {

// The arguments after the program's name, in UTF-8. On Windows they are read from the
// wide command line, so that any name the player types arrives whole; elsewhere they
// are argv as it is. On Windows this also gives a program started from a console its
// parent's console to print to (a windowed program has none of its own).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// ProgramArguments as a command-line parser takes them: argc and argv, with the
// program's name first.
class Utf8CommandLine {
 public:
  Utf8CommandLine(int argc, char** argv) : arguments_(ProgramArguments(argc, argv)) {
    pointers_.push_back(argc > 0 ? argv[0] : nullptr);
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  }
  Utf8CommandLine(const Utf8CommandLine&) = delete;
  Utf8CommandLine& operator=(const Utf8CommandLine&) = delete;

  int argc() const { return static_cast<int>(pointers_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;
};

// The program's last step, given its exit status, which it returns. On Windows a
// program started without a console (from Explorer) has nowhere to print: what it wrote
// to std::cerr is kept, and when it ends in failure that text is shown in a message box.
// Elsewhere it only returns the status.
int EndProgram(int status);

// The folder of the running program; empty when the system cannot tell.
std::filesystem::path ExecutableDir();

}  // namespace runeward
