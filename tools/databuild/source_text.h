#pragma once
// Line-by-line reading of the builder's own source files, with errors that name the file
// and line.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace runeward::databuild {

struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SourceLine {
  std::string text;
  int number = 0;
};

class SourceFile {
 public:
  explicit SourceFile(std::filesystem::path path);
  const std::filesystem::path& path() const { return path_; }
  const std::vector<SourceLine>& lines() const { return lines_; }

  [[noreturn]] void Fail(int line, const std::string& message) const;

 private:
  std::filesystem::path path_;
  std::vector<SourceLine> lines_;
};

std::string ReadFileBytes(const std::filesystem::path& path);

// Splits a line into words; a word in double quotes may hold blanks. A '#' outside
// quotes starts a comment.
std::vector<std::string> Words(const std::string& line);

int ToInt(const SourceFile& file, int line, const std::string& word);

}  // namespace runeward::databuild
