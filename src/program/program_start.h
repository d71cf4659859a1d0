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

// The folder of the running program; empty when the system cannot tell.
std::filesystem::path ExecutableDir();

}  // namespace runeward
