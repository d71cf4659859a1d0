// runeward-check DIR: checks a data directory and prints every finding as
// "file:line: message"; exits 1 when there is any.

#include <iostream>
#include <string>

#include "check/data_checker.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << "usage: runeward-check DATA-DIRECTORY\n\n"
                 "Checks a Runeward data directory as the game will read it: the palette, the\n"
                 "font and pictures, the campaign list, every campaign's script, maps,\n"
                 "tilesets, pictures and high scores, and the custom maps. Every finding is\n"
                 "printed as FILE:LINE: MESSAGE. Exit status: 0 when there is none, 1 when\n"
                 "there are findings, 2 for a bad command line.\n";
    return 0;
  }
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
