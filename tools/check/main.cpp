// runeward-check DIR: checks a data directory and prints every finding as
// "file:line: message"; exits 1 when there is any.

#include <iostream>

#include "check/data_checker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: runeward-check DATA-DIRECTORY\n";
    return 2;
  }
  auto findings = runeward::tools::CheckDataDirectory(argv[1]);
  for (const auto& finding : findings) std::cout << runeward::tools::FormatFinding(finding) << "\n";
  if (!findings.empty()) {
    std::cout << findings.size() << " finding(s)\n";
    return 1;
  }
  std::cout << "data directory is fine\n";
  return 0;
}
