#pragma once
// Files over a fresh, empty data directory of their own, with helpers to put files in
// place, look at what is on disk and check a FileError by name and path.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/program_exit.h"

namespace runeward::testing {

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : root_(MakeRoot()), dir(root_ / "data"), files(dir) {
    std::filesystem::create_directories(dir);
  }
  ~FilesTest() override {
    files.CloseAll();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // The directory the data directory sits in, for checking that nothing leaks out.
  const std::filesystem::path& root() const { return root_; }

  // Writes a file below the data directory, creating its folders; the path uses '/'.
  void Write(const std::string& relative, const std::string& bytes) {
    auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(dir / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Every file and directory below the root, as '/' paths relative to it.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      names.insert(entry.path().lexically_relative(root_).generic_string());
    }
    return names;
  }

 private:
  static std::filesystem::path MakeRoot() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    auto root = std::filesystem::temp_directory_path() /
                ("runeward-files-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
  }

  std::filesystem::path root_;

 protected:
  std::filesystem::path dir;
  Files files;
};

// Runs the call and expects the FileError of that name concerning that path.
template <typename Call>
void ExpectFileError(Call&& call, const std::string& name, const std::string& path) {
  try {
    call();
    ADD_FAILURE() << "no error; expected \"" << name << "\" for " << path;
  } catch (const FileError& e) {
    EXPECT_EQ(e.name(), name) << "for " << path;
    EXPECT_EQ(e.path(), path);
  }
}

}  // namespace runeward::testing
