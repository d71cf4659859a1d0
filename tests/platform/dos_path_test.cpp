// DOS paths on the host: case, confinement to the data directory, and which opens
// create files.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"

namespace runeward::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The tests work on `dir`, the data directory, through the fixture's `files`. `Listing` names
// entries from the parent of `dir`, so the directory itself appears as "data" and a file that
// escaped one level up would show as well.
class DosPath : public FilesTest {};

TEST_F(DosPath, ComponentsMatchTheNamesOnDiskWithoutCase) {
  Write("Custom/CAVE1.DAT", "row\r\n");
  EXPECT_EQ(ResolveDosPath(dir, "custom\\cave1.dat"), dir / "Custom" / "CAVE1.DAT");
  EXPECT_EQ(ResolveDosPath(dir, "CUSTOM\\Cave1.Dat"), dir / "Custom" / "CAVE1.DAT");

  files.Open(1, "custom\\cave1.dat", OpenMode::kReadText);
  EXPECT_EQ(files.ReadTextItem(1), "row");
  files.Close(1);
  EXPECT_EQ(files.FileExists("CUSTOM\\CAVE1.dat"), 1);
}

TEST_F(DosPath, AnExactNameWinsOverOneThatDiffersInCase) {
#ifdef _WIN32
  GTEST_SKIP() << "a Windows folder never holds two names that differ only in case";
#endif
  // 'A' is 0x41 and 'a' is 0x61, so ABC.DAT sorts before abc.dat and is the one a mixed spelling
  // such as Abc.dat gets.
  Write("abc.dat", "lower");
  Write("ABC.DAT", "upper");
  EXPECT_EQ(ResolveDosPath(dir, "abc.dat"), dir / "abc.dat");
  EXPECT_EQ(ResolveDosPath(dir, "ABC.DAT"), dir / "ABC.DAT");
  // Neither is exact: the first in byte order, the same on every run.
  EXPECT_EQ(ResolveDosPath(dir, "Abc.dat"), dir / "ABC.DAT");
}

TEST_F(DosPath, ReadersTryTheNameAsWrittenAndFallBackToTheLookUp) {
  Write("Camp/Local.DAT", "found\r\n");
  // The as-written form is worked out from the text alone: x is not on disk, yet "x\\.." cancels
  // out, and camp keeps its small c although the folder is Camp.
  EXPECT_EQ(DosPathAsWritten(dir, "camp\\x\\..\\local.dat"), dir / "camp" / "local.dat");
  // The first spelling matches the disk exactly; on a file system that minds case, the second can
  // only be found by the look-up.
  for (const char* name : {"Camp\\Local.DAT", "CAMP\\LOCAL.DAT"}) {
    SCOPED_TRACE(name);
    files.Open(1, name, OpenMode::kReadText);
    EXPECT_EQ(files.ReadTextItem(1), "found");
    files.Close(1);
    files.OpenBinaryForReading(1, name);
    EXPECT_EQ(files.ReadBytes(1, 5), std::vector<uint8_t>({'f', 'o', 'u', 'n', 'd'}));
    files.Close(1);
  }
  // Camp exists under another case, so only the file is missing here; in the next check the folder
  // itself is missing, which gives the other error. Both report the name as the caller wrote it.
  ExpectFileError([&] { files.Open(1, "camp\\gone.dat", OpenMode::kReadText); }, "File not found",
                  "camp\\gone.dat");
  ExpectFileError([&] { files.OpenBinaryForReading(1, "gone\\x.bsp"); }, "Path not found", "gone\\x.bsp");
}

TEST_F(DosPath, MissingComponentsKeepTheirCase) {
  Write("CUSTOM/x.dat", "x");
  // The existing folder takes its case from the disk, while the missing last part stays as typed.
  // Resolving does not fail on a missing folder, as the next line shows; opening does.
  EXPECT_EQ(ResolveDosPath(dir, "custom\\New.Dat"), dir / "CUSTOM" / "New.Dat");
  EXPECT_EQ(ResolveDosPath(dir, "NewDir\\x.dat"), dir / "NewDir" / "x.dat");
}

TEST_F(DosPath, DotsThatStayInsideResolve) {
  Write("A/B/c.txt", "c");
  EXPECT_EQ(ResolveDosPath(dir, "a\\..\\b.txt"), dir / "b.txt");
  // Step by step: A, A/B, back to A, A/B again, "." stays there, and C.TXT matches c.txt.
  EXPECT_EQ(ResolveDosPath(dir, "a\\b\\..\\b\\.\\C.TXT"), dir / "A" / "B" / "c.txt");
  EXPECT_EQ(ResolveDosPath(dir, ".\\a"), dir / "A");
}

TEST_F(DosPath, PathsLeavingTheDataDirectoryOrMalformedAreRefused) {
  struct Refused {
    std::string path;
    const char* error;
  };
  // Climbing out is refused even if the path comes back in: a\b goes two deep, three ".." lead one
  // above the data directory, and the data\x that follows does not redeem it. The path with a NUL
  // needs the s suffix, since a plain C string would end after "a", a valid name.
  const std::vector<Refused> refused = {
      {"..\\x", "Path not found"},       {"..\\..\\x", "Path not found"},
      {"a\\..\\..\\b", "Path not found"}, {"a\\b\\..\\..\\..\\data\\x", "Path not found"},
      {"\\etc", "Path not found"},       {"\\", "Path not found"},
      {"C:x", "Path not found"},         {"c:\\x", "Path not found"},
      {"a\\b:c", "Path not found"},      {"a\\\\b", "Path not found"},
      {"a\\", "Path not found"},         {"", "Bad file name or number"},
      {"../x", "Bad file name or number"}, {"a/b", "Bad file name or number"},
      {"a\0b"s, "Bad file name or number"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.path);
    ExpectFileError([&] { ResolveDosPath(dir, r.path); }, r.error, r.path);
    // Readers try the as-written path before the look-up, so both functions must refuse the same
    // paths with the same error.
    ExpectFileError([&] { DosPathAsWritten(dir, r.path); }, r.error, r.path);
    // Through every kind of open, and nothing is created anywhere.
    ExpectFileError([&] { files.Open(1, r.path, OpenMode::kReadText); }, r.error, r.path);
    ExpectFileError([&] { files.OpenBinaryForReading(1, r.path); }, r.error, r.path);
    ExpectFileError([&] { files.Open(1, r.path, OpenMode::kWriteText); }, r.error, r.path);
    ExpectFileError([&] { files.Open(1, r.path, OpenMode::kBinary); }, r.error, r.path);
    ExpectFileError([&] { files.WriteWholeFile(r.path, std::vector<uint8_t>{1}); }, r.error, r.path);
    ExpectFileError([&] { files.FileExists(r.path); }, r.error, r.path);
    ExpectFileError([&] { files.DeleteFile(r.path); }, r.error, r.path);
    // A refused open must leave number 1 free, as each later open in this loop uses it again.
    EXPECT_FALSE(files.IsOpen(1));
  }
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
}

TEST_F(DosPath, WritersCreateMissingFilesAsNamed) {
  files.Open(1, "New.Txt", OpenMode::kWriteText);
  files.WriteTextLine(1, "x");
  files.Close(1);
  // Opening for binary creates the file by itself: nothing is written before the close, yet
  // Bytes.BIN is in the listing below.
  files.Open(2, "Bytes.BIN", OpenMode::kBinary);
  files.Close(2);
  files.Open(3, "probe.dat", OpenMode::kRandomAccess);
  EXPECT_EQ(files.FileLength(3), 0);
  files.Close(3);
  files.WriteWholeFile("TEMPSCRN.bsp", std::vector<uint8_t>{1, 2});
  EXPECT_EQ(Listing(),
            (std::set<std::string>{"data", "data/New.Txt", "data/Bytes.BIN", "data/probe.dat", "data/TEMPSCRN.bsp"}));
  EXPECT_EQ(Read("New.Txt"), "x\r\n");
}

TEST_F(DosPath, ReadersAndTheExistenceTestLeaveNothingBehind) {
  ExpectFileError([&] { files.Open(1, "missing.txt", OpenMode::kReadText); }, "File not found", "missing.txt");
  ExpectFileError([&] { files.OpenBinaryForReading(1, "font.fnt"); }, "File not found", "font.fnt");
  ExpectFileError([&] { files.Open(1, "nodir\\local.dat", OpenMode::kReadText); }, "Path not found",
                  "nodir\\local.dat");
  ExpectFileError([&] { files.OpenBinaryForReading(1, "nodir\\a.bsp"); }, "Path not found", "nodir\\a.bsp");
  // A missing file or folder is a plain 0 here, not an error; only malformed or escaping paths
  // make the existence test throw.
  EXPECT_EQ(files.FileExists("map1.dat"), 0);
  EXPECT_EQ(files.FileExists("nodir\\map1.dat"), 0);
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
}

TEST_F(DosPath, WritersDoNotCreateDirectories) {
  ExpectFileError([&] { files.Open(1, "nodir\\high.txt", OpenMode::kWriteText); }, "Path not found",
                  "nodir\\high.txt");
  ExpectFileError([&] { files.Open(1, "nodir\\x.bin", OpenMode::kBinary); }, "Path not found", "nodir\\x.bin");
  ExpectFileError([&] { files.WriteWholeFile("nodir\\x.bsp", std::vector<uint8_t>{1}); }, "Path not found",
                  "nodir\\x.bsp");
  // Neither the folder nor a partly written file may remain after the three refused writes.
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
}

}  // namespace
}  // namespace runeward::testing
