#pragma once
// Checks the runs kept beside the campaigns' high-score tables (see flow/kept_runs.h):
// each is replayed on a scratch copy of the data directory as it is now, and must come
// to its table with the score of its entry. Nothing is changed or removed.

#include <filesystem>
#include <string>
#include <vector>

namespace runeward::tools {

struct RunCheck {
  std::string file;     // "tiny\run00001.txt"
  bool reached = false;
  std::string message;  // "the run of Bob reaches its score 440", or why it does not
};

std::vector<RunCheck> CheckKeptRuns(const std::filesystem::path& dataDir);

}  // namespace runeward::tools
