/*
 * The arguments pass through as argv gives them, the exit status comes back unchanged, and the
 * folder is read from the /proc/self/exe link.
 */
#include "program/program_start.h"

#include <system_error>

namespace runeward {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // With argc 0 there is no program name to skip, so the range is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int EndProgram(int status) { return status; }

std::filesystem::path ExecutableDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace runeward
