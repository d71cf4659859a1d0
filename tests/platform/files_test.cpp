// Channels, saves that cannot be lost, byte access, deleting and the existence test.

#include <sys/stat.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"

namespace runeward::testing {
namespace {

// Turns each char into one byte, so expected file contents can be written as plain text.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

class Channels : public FilesTest {};

// The error names the file asked for, not the one that holds the channel. The read at the end
// proves that neither refused call replaced or moved the open reader.
TEST_F(Channels, AnOpenChannelIsRefusedAndKeepsItsFile) {
  Write("global.dat", "first\r\n");
  Write("other.dat", "other\r\n");
  files.Open(1, "global.dat", OpenMode::kReadText);
  ExpectFileError([&] { files.Open(1, "other.dat", OpenMode::kReadText); }, "Bad file name or number", "other.dat");
  ExpectFileError([&] { files.OpenBinaryForReading(1, "other.dat"); }, "Bad file name or number", "other.dat");
  EXPECT_EQ(files.ReadTextItem(1), "first");
}

// Channel numbers run from 1 to kMaxChannel, so 0 and kMaxChannel + 1 sit just outside both ends.
// A refused open reports the path asked for. A free channel has no path to report, so the error
// carries its number instead, as "#3" for channel 3.
TEST_F(Channels, NumbersOutsideTheRangeAndClosedChannelsAreRefused) {
  Write("a.dat", "a");
  for (int channel : {0, -1, kMaxChannel + 1}) {
    SCOPED_TRACE(channel);
    ExpectFileError([&] { files.Open(channel, "a.dat", OpenMode::kReadText); }, "Bad file name or number", "a.dat");
  }
  ExpectFileError([&] { files.ReadTextItem(3); }, "Bad file name or number", "#3");
  ExpectFileError([&] { files.ReadBytes(3, 1); }, "Bad file name or number", "#3");
  ExpectFileError([&] { files.WriteTextLine(3, "x"); }, "Bad file name or number", "#3");
  ExpectFileError([&] { files.FileLength(3); }, "Bad file name or number", "#3");
  files.Close(3);  // closing a free channel does nothing
  EXPECT_FALSE(files.IsOpen(3));
}

// A call that does not suit the mode gets the same error name as a free channel, but with the path
// of the open file. The refused calls take nothing from the reader, so its first item is still
// there at the end.
TEST_F(Channels, EachOperationNeedsItsMode) {
  Write("text.dat", "a\r\n");
  files.Open(1, "text.dat", OpenMode::kReadText);
  files.Open(2, "out.txt", OpenMode::kWriteText);
  files.Open(3, "bytes.bin", OpenMode::kBinary);
  ExpectFileError([&] { files.WriteTextLine(1, "x"); }, "Bad file name or number", "text.dat");
  ExpectFileError([&] { files.ReadBytes(1, 1); }, "Bad file name or number", "text.dat");
  ExpectFileError([&] { files.ReadTextItem(2); }, "Bad file name or number", "out.txt");
  ExpectFileError([&] { files.AtEnd(2); }, "Bad file name or number", "out.txt");
  ExpectFileError([&] { files.WriteBytes(2, Bytes("x")); }, "Bad file name or number", "out.txt");
  ExpectFileError([&] { files.ReadIntegerItem(3); }, "Bad file name or number", "bytes.bin");
  ExpectFileError([&] { files.WriteTextLine(3, "x"); }, "Bad file name or number", "bytes.bin");
  EXPECT_EQ(files.ReadTextItem(1), "a");
}

TEST_F(Channels, NextFreeChannelIsTheLowestNotOpen) {
  EXPECT_EQ(files.NextFreeChannel(), 1);
  files.Open(1, "a.bin", OpenMode::kBinary);
  files.Open(2, "b.bin", OpenMode::kBinary);
  files.Open(10, "c.bin", OpenMode::kBinary);
  // Channels 1, 2 and 10 are open, so the answer is the gap at 3, not 11.
  EXPECT_EQ(files.NextFreeChannel(), 3);
  files.Close(1);
  EXPECT_EQ(files.NextFreeChannel(), 1);
}

TEST_F(Channels, CloseAllClosesEveryChannel) {
  Write("a.dat", "a");
  files.Open(1, "a.dat", OpenMode::kReadText);
  files.Open(2, "b.bin", OpenMode::kBinary);
  files.Open(3, "c.txt", OpenMode::kWriteText);
  files.CloseAll();
  for (int channel : {1, 2, 3}) EXPECT_FALSE(files.IsOpen(channel)) << channel;
  files.Open(1, "a.dat", OpenMode::kReadText);  // free again
}

class Saves : public FilesTest {};

TEST_F(Saves, TheOldFileStaysWholeUntilTheWriterCloses) {
  Write("cave/high.txt", "OLD     \r\n 5 \r\n");
  files.Open(1, "cave\\high.txt", OpenMode::kWriteText);
  files.WriteTextLine(1, "NEW     ");
  files.WriteIntegerLine(1, 120);
  // Until Close, the name on disk still leads to the old bytes, so a save cut short costs only the
  // new version.
  EXPECT_EQ(Read("cave/high.txt"), "OLD     \r\n 5 \r\n");
  // The length counts what was written so far: "NEW     " with CR LF makes 10 and " 120 " with CR
  // LF makes 7. The old file has 15 bytes, so 17 cannot come from it.
  EXPECT_EQ(files.FileLength(1), 17);
  files.Close(1);
  EXPECT_EQ(Read("cave/high.txt"), "NEW     \r\n 120 \r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/cave", "data/cave/high.txt"}));
}

// Close keeps a text write and CloseAll drops it, so code that means to save must close its own
// channel first.
TEST_F(Saves, AnUnfinishedWriteIsThrownAwayWhenEverythingCloses) {
  Write("high.txt", "OLD\r\n");
  files.Open(2, "high.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "HALF");
  files.CloseAll();
  EXPECT_EQ(Read("high.txt"), "OLD\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/high.txt"}));

  // A writer of a new file that never finishes leaves no file at all.
  files.Open(2, "fresh.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "HALF");
  files.CloseAll();
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/high.txt"}));
}

// The two spellings differ only in case. Where the file system tells case apart, writing under the
// requested spelling would leave two files, and the listing would show both.
TEST_F(Saves, AFileIsReplacedUnderTheNameItHasOnDisk) {
  Write("CAVE/HIGH.TXT", "OLD\r\n");
  files.Open(1, "cave\\high.txt", OpenMode::kWriteText);
  files.WriteTextLine(1, "NEW");
  files.Close(1);
  EXPECT_EQ(Read("CAVE/HIGH.TXT"), "NEW\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/CAVE", "data/CAVE/HIGH.TXT"}));
}

// Close commits even when nothing was written, so opening a file to write and closing it is enough
// to lose its contents.
TEST_F(Saves, AnEmptyWriteEmptiesTheFile) {
  Write("high.txt", "OLD\r\n");
  files.Open(1, "high.txt", OpenMode::kWriteText);
  files.Close(1);
  EXPECT_EQ(Read("high.txt"), "");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/high.txt"}));
}

// The 100 old bytes give way to 3 with no tail left over. An empty vector still creates cave1.bsp,
// and neither call needs a channel.
TEST_F(Saves, WriteWholeFileReplacesAtOnce) {
  Write("Tempscrn.bsp", std::string(100, 'o'));
  files.WriteWholeFile("tempscrn.bsp", Bytes("new"));
  EXPECT_EQ(Read("Tempscrn.bsp"), "new");
  files.WriteWholeFile("cave1.bsp", {});
  EXPECT_EQ(Read("cave1.bsp"), "");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/Tempscrn.bsp", "data/cave1.bsp"}));
}

TEST_F(Saves, ADirectoryIsNotAFileToWrite) {
  Write("cave/x.dat", "x");
  ExpectFileError([&] { files.Open(1, "CAVE", OpenMode::kWriteText); }, "Permission denied", "CAVE");
  ExpectFileError([&] { files.WriteWholeFile("cave", Bytes("x")); }, "Permission denied", "cave");
  ExpectFileError([&] { files.Open(1, "cave", OpenMode::kReadText); }, "Permission denied", "cave");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/cave", "data/cave/x.dat"}));
}

class BinaryFiles : public FilesTest {};

// Reads and writes share one position. Reading 3 bytes moves it to 3, writing "ab" replaces "34"
// and moves it to 5, reading 2 gives "56", and the oversized read stops after "789". Writing "XY"
// at the end takes the length from 10 to 12.
TEST_F(BinaryFiles, ReadAndWriteAtTheCurrentPosition) {
  Write("pal.bin", "0123456789");
  files.Open(1, "pal.bin", OpenMode::kBinary);
  EXPECT_EQ(files.FileLength(1), 10);
  EXPECT_EQ(files.ReadBytes(1, 3), Bytes("012"));
  files.WriteBytes(1, Bytes("ab"));
  EXPECT_EQ(files.ReadBytes(1, 2), Bytes("56"));
  EXPECT_FALSE(files.AtEnd(1));
  EXPECT_EQ(files.ReadBytes(1, 100), Bytes("789")) << "fewer at the end of the file";
  EXPECT_TRUE(files.AtEnd(1));
  EXPECT_EQ(files.ReadBytes(1, 5), Bytes(""));
  files.WriteBytes(1, Bytes("XY"));  // grows the file
  EXPECT_EQ(files.FileLength(1), 12);
  files.Close(1);
  EXPECT_EQ(Read("pal.bin"), "012ab56789XY");
}

// Position 5 of "abcdef" starts at "e", so a count of 10 yields just the two bytes left. Starting
// past the end, at 7 or 1000, is an empty read, while a position below 1 is an error.
TEST_F(BinaryFiles, ReadAtAOneBasedPosition) {
  Write("img.bsp", "abcdef");
  files.OpenBinaryForReading(1, "IMG.BSP");
  EXPECT_EQ(files.ReadBytesAt(1, 1, 2), Bytes("ab"));
  EXPECT_EQ(files.ReadBytesAt(1, 5, 10), Bytes("ef"));
  EXPECT_EQ(files.ReadBytesAt(1, 3, 1), Bytes("c"));
  EXPECT_EQ(files.ReadBytes(1, 1), Bytes("d")) << "the position follows the bytes read";
  EXPECT_EQ(files.ReadBytesAt(1, 7, 1), Bytes(""));
  EXPECT_EQ(files.ReadBytesAt(1, 1000, 1), Bytes(""));
  ExpectFileError([&] { files.ReadBytesAt(1, 0, 1); }, "Illegal function call", "IMG.BSP");
  ExpectFileError([&] { files.ReadBytesAt(1, -5, 1); }, "Illegal function call", "IMG.BSP");
}

// Binary mode does not empty the file as kWriteText does: 2 of the 5 bytes are overwritten and the
// rest stay.
TEST_F(BinaryFiles, AWriterOverALongerFileKeepsItsRemainingBytes) {
  Write("out.bin", "12345");
  files.Open(1, "out.bin", OpenMode::kBinary);
  files.WriteBytes(1, Bytes("ab"));
  files.Close(1);
  EXPECT_EQ(Read("out.bin"), "ab345");
}

TEST_F(BinaryFiles, AFileOpenedToReadCannotBeWritten) {
  Write("font.fnt", "glyphs");
  files.OpenBinaryForReading(2, "font.fnt");
  // The channel is binary, so the mode suits the call. The refusal comes from opening it for
  // reading and has its own error name.
  ExpectFileError([&] { files.WriteBytes(2, Bytes("x")); }, "Permission denied", "font.fnt");
  files.Close(2);
  EXPECT_EQ(Read("font.fnt"), "glyphs");
}

// The size of the vector sets how much is asked for, and the return value tells how much of it is
// new. Of 6 bytes the first call takes 4 and the second 2, which leaves "cd" from before.
TEST_F(BinaryFiles, ReadIntoFillsOnlyWhatTheFileHolds) {
  Write("img.bsp", "abcdef");
  files.OpenBinaryForReading(1, "img.bsp");
  std::vector<uint8_t> bytes(4, 'x');
  EXPECT_EQ(files.ReadBytesInto(1, bytes), 4u);
  EXPECT_EQ(bytes, Bytes("abcd"));
  EXPECT_EQ(files.ReadBytesInto(1, bytes), 2u);
  EXPECT_EQ(bytes, Bytes("efcd")) << "the bytes past the end stay as they were";
  EXPECT_EQ(files.ReadBytesInto(1, bytes), 0u);
}

#ifndef _WIN32  // Windows has no named pipes in a folder; its devices are refused by name
TEST_F(BinaryFiles, OnlyPlainFilesAreRead) {
  // Opening a pipe to read would wait for a writer for ever; a directory is no file.
  ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0666), 0);
  std::filesystem::create_directories(dir / "folder.bsp");
  for (const char* name : {"pipe.dat", "folder.bsp"}) {
    ExpectFileError([&] { files.OpenBinaryForReading(1, name); }, "Permission denied", name);
    ExpectFileError([&] { files.Open(2, name, OpenMode::kReadText); }, "Permission denied", name);
  }
  // A refused open must leave the channel free, or a later open on it would be refused too.
  EXPECT_FALSE(files.IsOpen(1));
  EXPECT_FALSE(files.IsOpen(2));
}
#endif

class Existence : public FilesTest {};

// FileExists answers 0 for an empty file, for a folder and for a path through a missing folder,
// where DeleteFile raises an error instead.
TEST_F(Existence, OnlyAFileWithBytesExists) {
  Write("map1.dat", "x");
  Write("EMPTY.DAT", "");
  Write("cave/x.dat", "x");
  struct Case {
    const char* path;
    int exists;
  };
  for (const Case& c : {Case{"map1.dat", 1}, Case{"MAP1.DAT", 1}, Case{"empty.dat", 0}, Case{"missing.dat", 0},
                        Case{"cave", 0}, Case{"cave\\x.dat", 1}, Case{"nodir\\x.dat", 0}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(files.FileExists(c.path), c.exists);
  }
  // The empty file is left where it was, and nothing was added.
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/map1.dat", "data/EMPTY.DAT", "data/cave",
                                              "data/cave/x.dat"}));
}

// The error tells which part is missing: "File not found" when the folder is there, "Path not
// found" when the folder itself is not. A folder given as the target counts as no file here,
// though opening one is "Permission denied".
TEST_F(Existence, DeleteFileRemovesAFile) {
  Write("Old.Bsp", "x");
  files.DeleteFile("old.bsp");
  EXPECT_EQ(Listing(), std::set<std::string>{"data"});
  ExpectFileError([&] { files.DeleteFile("old.bsp"); }, "File not found", "old.bsp");
  ExpectFileError([&] { files.DeleteFile("nodir\\old.bsp"); }, "Path not found", "nodir\\old.bsp");
  Write("cave/x.dat", "x");
  ExpectFileError([&] { files.DeleteFile("CAVE"); }, "File not found", "CAVE");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/cave", "data/cave/x.dat"}));
}

}  // namespace
}  // namespace runeward::testing
