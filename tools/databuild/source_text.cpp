/*
 * Loads the builder's text sources and breaks them into numbered lines, words and integers. A
 * SourceFile reads everything when constructed; callers hand a line's number back to Fail or
 * ToInt, so that errors point at the right place.
 */
#include "databuild/source_text.h"

#include <fstream>
#include <iterator>

namespace runeward::databuild {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path.string() + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SourceFile::SourceFile(std::filesystem::path path) : path_(std::move(path)) {
  std::string bytes = ReadFileBytes(path_);
  std::string line;
  int number = 1;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (i < bytes.size() || !line.empty()) lines_.push_back({line, number});
      line.clear();
      ++number;
    } else {
      line += bytes[i];
    }
  }
}

void SourceFile::Fail(int line, const std::string& message) const {
  throw SourceError(path_.string() + ":" + std::to_string(line) + ": " + message);
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      // An unclosed quote takes the rest of the line, and "" yields an empty word.
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = line.find_first_of(" \t", i);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

int ToInt(const SourceFile& file, int line, const std::string& word) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // "12x" uses two of three characters and is refused; an empty word would pass the length
  // comparison, hence its own test.
  if (used != word.size() || word.empty()) file.Fail(line, "\"" + word + "\" is not a number");
  return value;
}

}  // namespace runeward::databuild
