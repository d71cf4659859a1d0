// The files' afterChange hook, which the browser host uses to save the player's files:
// it must come after every change is complete on disk, and never for a mere read or for
// a change that did not happen.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files_fixture.h"

namespace runeward {
namespace {

using testing::FilesTest;

struct HookCase {
  const char* name;
  std::function<void(Files&)> operation;
  int calls;
  // What HIGH.TXT holds, seen from inside the hook ("-": no such file).
  std::string seen;
};

void PrintTo(const HookCase& c, std::ostream* out) { *out << c.name; }

class FilesChangeHook : public FilesTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(FilesChangeHook, ComesOnceTheChangeIsOnDisk) {
  Write("high.txt", "old\r\n");
  int calls = 0;
  std::string seen;
  files.afterChange = [&] {
    ++calls;
    seen = std::filesystem::exists(dir / "high.txt") ? Read("high.txt") : "-";
  };
  try {
    GetParam().operation(files);
  } catch (const FileError&) {
    // The failing cases fail here; what counts is that no change was reported.
  }
  EXPECT_EQ(calls, GetParam().calls);
  if (GetParam().calls > 0) {
    EXPECT_EQ(seen, GetParam().seen);
  }
}

const std::vector<uint8_t> kNew = {'n', 'e', 'w'};

INSTANTIATE_TEST_SUITE_P(
    Operations, FilesChangeHook,
    ::testing::Values(
        HookCase{"WrittenTextClosed",
                 [](Files& f) {
                   f.Open(1, "HIGH.TXT", OpenMode::kWriteText);
                   f.WriteTextLine(1, "new");
                   f.Close(1);
                 },
                 1, "new\r\n"},
        HookCase{"WholeFileReplaced", [](Files& f) { f.WriteWholeFile("HIGH.TXT", kNew); }, 1,
                 "new"},
        HookCase{"FileDeleted", [](Files& f) { f.DeleteFile("HIGH.TXT"); }, 1, "-"},
        HookCase{"BinaryWrittenAndClosed",
                 [](Files& f) {
                   f.Open(1, "HIGH.TXT", OpenMode::kBinary);
                   f.WriteBytes(1, kNew);
                   f.Close(1);
                 },
                 1, "new\r\n"},
        HookCase{"TextReadAndClosed",
                 [](Files& f) {
                   f.Open(1, "HIGH.TXT", OpenMode::kReadText);
                   (void)f.ReadTextItem(1);
                   f.Close(1);
                 },
                 0, ""},
        HookCase{"BinaryReadAndClosed",
                 [](Files& f) {
                   f.OpenBinaryForReading(1, "HIGH.TXT");
                   (void)f.ReadBytes(1, 3);
                   f.Close(1);
                 },
                 0, ""},
        HookCase{"UnfinishedWriteThrownAway",
                 [](Files& f) {
                   f.Open(1, "HIGH.TXT", OpenMode::kWriteText);
                   f.WriteTextLine(1, "new");
                   f.CloseAll();
                 },
                 0, ""},
        HookCase{"WholeFileIntoAMissingFolder",
                 [](Files& f) { f.WriteWholeFile("NOWHERE\\HIGH.TXT", kNew); }, 0, ""},
        HookCase{"MissingFileDeleted", [](Files& f) { f.DeleteFile("GONE.TXT"); }, 0, ""}),
    [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
