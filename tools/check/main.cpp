// runeward-check [--strict] PATH: checks a data directory, or one map file with the
// directory it lies in as its data directory, and prints every finding as
// "file:line:column: message"; exits 1 when there is an error (or with --strict any
// finding at all).

#include <filesystem>
#include <iostream>
#include <string>

#include "campaign/data_checker.h"
#include "check/kept_runs_check.h"
#include "program/program_start.h"
#include "platform/utf8_path.h"

namespace {

const char* kUsage =
    "usage: runeward-check [--strict] DATA-DIRECTORY | MAP-FILE\n"
    "       runeward-check --runs DATA-DIRECTORY\n";

// --runs: every run kept beside a high-score table replayed on the data as it is now.
int CheckRuns(const std::filesystem::path& data) {
  // The whole list is built before anything is printed, so an exception during a replay leaves no
  // partial report on the output.
  const std::vector<runeward::tools::RunCheck> checks = runeward::tools::CheckKeptRuns(data);
  int failed = 0;
  for (const auto& check : checks) {
    std::cout << check.file << ": " << (check.reached ? "" : "error: ") << check.message << "\n";
    // A run that failed adds one, as true converts to 1. With no kept runs the count stays 0 and
    // the status is 0.
    failed += !check.reached;
  }
  std::cout << checks.size() << " kept run(s), " << failed << " no longer reach their scores\n";
  return failed > 0 ? 1 : 0;
}

}  // namespace

int main(int systemArgc, char** systemArgv) {
  using namespace runeward::tools;
  // The arguments in UTF-8: on Windows read wide, so that every name arrives whole.
  runeward::Utf8CommandLine commandLine(systemArgc, systemArgv);
  const int argc = commandLine.argc();
  char** argv = commandLine.argv();
  // Help is given only when it is the sole argument; it goes to the standard output with status 0,
  // while a wrong command line gets the short usage on the error stream with status 2.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage
              << "\n"
                 "Checks a Runeward data directory as the game will read it: the palette, the\n"
                 "font and pictures, the campaign list, every campaign's script, maps,\n"
                 "tilesets, pictures and high scores, and the custom maps. Given a map file\n"
                 "(NAME.dat), it checks that map alone, for the objectives the script beside it\n"
                 "gives the map, or for any objective a custom map may be played for.\n"
                 "Each map is searched for key traps (a door whose opening can shut the hero out\n"
                 "of the objective for good) and for pick-ups, final doors and items that no way\n"
                 "reaches. A search too large to finish says what it could not prove, as a\n"
                 "warning. Every finding is printed as FILE:LINE:COLUMN: MESSAGE (the column\n"
                 "only where it concerns one cell); warnings say \"warning:\".\n\n"
                 "  --strict   warnings count as errors for the exit status\n"
                 "  --runs     instead: replay every run kept beside a high-score table (runNNNNN.txt)\n"
                 "             on a scratch copy of the data as it is now, and report each that no\n"
                 "             longer reaches its entry's score (exit 1); nothing is removed\n\n"
                 "Exit status: 0 when there is no error, 1 when there are errors, 2 for a bad\n"
                 "command line or a path that is neither a directory nor a map file.\n";
    return 0;
  }
  // This mode is settled before the ordinary options and needs exactly one path after it. It does
  // not combine with --strict: the two together leave too many arguments below and end with the
  // usage text.
  if (argc == 3 && std::string(argv[1]) == "--runs") {
    std::error_code error;
    if (!std::filesystem::is_directory(argv[2], error)) {
      std::cerr << "runeward-check: " << argv[2] << " is not a data directory\n";
      return 2;
    }
    // Copying the data or replaying a run can throw, for instance when the disk is full. That
    // becomes a message and status 1, the same status as a run that misses its score.
    try {
      return CheckRuns(argv[2]);
    } catch (const std::exception& e) {
      std::cerr << "runeward-check: " << e.what() << "\n";
      return 1;
    }
  }
  bool strict = false;
  int at = 1;
  // The option is recognised only in front of the path. After it, at points to the path, and
  // exactly one argument must remain.
  if (at < argc && std::string(argv[at]) == "--strict") {
    strict = true;
    ++at;
  }
  if (argc - at != 1) {
    std::cerr << kUsage;
    return 2;
  }
  const std::filesystem::path path = runeward::PathFromUtf8(argv[at]);
  std::error_code error;
  std::vector<Finding> findings;
  // The overloads with an error code return false instead of throwing for a path that does not
  // exist, so such a path falls through to the message and status 2.
  if (std::filesystem::is_directory(path, error)) {
    findings = CheckDataDirectory(path);
  } else if (std::filesystem::is_regular_file(path, error) && IsMapFileName(path)) {
    findings = CheckMapFile(path);
  } else {
    std::cerr << "runeward-check: " << runeward::Utf8Of(path)
              << " is neither a data directory nor a map file (NAME.dat); give the data directory\n";
    return 2;
  }
  int errors = 0;
  for (const auto& finding : findings) {
    std::cout << FormatFinding(finding) << "\n";
    // With --strict each finding adds one, otherwise only those of error severity do. Three
    // warnings and one error count as 1 without the option and as 4 with it.
    errors += strict || finding.severity == Severity::kError;
  }
  if (!findings.empty()) std::cout << findings.size() << " finding(s), " << errors << " counted as errors\n";
  if (errors > 0) return 1;
  // Warnings alone also end with status 0, but the closing words that all is fine are kept for an
  // empty list.
  if (findings.empty()) std::cout << (std::filesystem::is_directory(path, error) ? "data directory is fine\n" : "map is fine\n");
  return 0;
}
