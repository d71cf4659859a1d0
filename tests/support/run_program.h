#pragma once
// Runs the game's program the way a user or a script does, and reads what it left.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace runeward::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Runs the program with the arguments, no standard input, its output kept in dir.
inline ProgramResult RunProgram(const std::filesystem::path& dir,
                                const std::vector<std::string>& args) {
  std::string command = ShellQuoted(RUNEWARD_BINARY);
  for (const std::string& arg : args) command.append(" ").append(ShellQuoted(arg));
  auto out = dir / "stdout.txt";
  auto err = dir / "stderr.txt";
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string()) + " </dev/null";
  int raw = std::system(command.c_str());
  ProgramResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

}  // namespace runeward::testing
