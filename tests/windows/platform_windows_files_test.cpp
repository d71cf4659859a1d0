// The file services on Windows: what the confinement to the data directory makes of
// Windows' own kinds of paths, saves over files that exist or are held open, names
// beyond ASCII, text files in binary mode and the player's folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../platform/files_fixture.h"
#include "program/user_dirs.h"
#include "platform/utf8_path.h"

namespace runeward::testing {
namespace {

namespace fs = std::filesystem;

class WindowsPaths : public FilesTest {};

TEST_F(WindowsPaths, WhatTheConfinementMakesOfThem) {
  // The file must exist for the upper-case row: weakly_canonical gives the existing part of a path
  // its spelling on disk, so CUSTOM\CAVE1.DAT and custom/cave1.dat compare equal.
  Write("custom/cave1.dat", "row\r\n");
  struct Case {
    const char* dosPath;
    std::optional<const char*> error;  // nothing: accepted
    const char* inside = "";           // where an accepted path leads, '/' separated
  } cases[] = {
      {"custom\\cave1.dat", std::nullopt, "custom/cave1.dat"},
      {"CUSTOM\\CAVE1.DAT", std::nullopt, "custom/cave1.dat"},
      {"custom\\..\\global.dat", std::nullopt, "global.dat"},
      {"console.dat", std::nullopt, "console.dat"},  // only the exact device names
      {"com0.dat", std::nullopt, "com0.dat"},
      {"xnul.txt", std::nullopt, "xnul.txt"},
      {"C:\\Windows\\win.ini", "Path not found"},
      {"C:global.dat", "Path not found"},
      {"\\\\server\\share\\x.dat", "Path not found"},
      {"\\\\?\\C:\\x.dat", "Path not found"},
      {"\\Windows\\win.ini", "Path not found"},
      {"..\\x.dat", "Path not found"},
      {"custom\\..\\..\\x.dat", "Path not found"},
      {"custom\\x.dat:stream", "Path not found"},
      {"custom/cave1.dat", "Bad file name or number"},
      {"CON", "Bad file name or number"},
      {"con.dat", "Bad file name or number"},
      {"NUL", "Bad file name or number"},
      {"nul.txt", "Bad file name or number"},
      {"Aux", "Bad file name or number"},
      {"PRN.BSP", "Bad file name or number"},
      {"COM1", "Bad file name or number"},
      {"lpt9.dat", "Bad file name or number"},
      {"CON .dat", "Bad file name or number"},
      {"conout$", "Bad file name or number"},
      {"custom\\com3\\x.dat", "Bad file name or number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    if (c.error) {
      // The error must carry the message of the row and the path exactly as the caller spelled it,
      // not the resolved one.
      ExpectFileError([&] { ResolveDosPath(dir, c.dosPath); }, *c.error, c.dosPath);
      // Opening is refused the same way; the console or a port is never opened.
      ExpectFileError([&] { files.Open(1, c.dosPath, OpenMode::kReadText); }, *c.error, c.dosPath);
      // Write mode is tried as well because it is the one that could create something; the listing
      // after the loop would show it.
      ExpectFileError([&] { files.Open(1, c.dosPath, OpenMode::kWriteText); }, *c.error, c.dosPath);
      // A refused open must leave number 1 free, since the next rows open the same number again.
      EXPECT_FALSE(files.IsOpen(1));
    } else {
      // Both sides go through weakly_canonical, which folds ".." and the separators and, unlike
      // canonical, accepts files that do not exist, such as global.dat here.
      EXPECT_EQ(fs::weakly_canonical(ResolveDosPath(dir, c.dosPath)),
                fs::weakly_canonical(dir / c.inside));
    }
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/custom", "data/custom/cave1.dat"}))
      << "nothing was created anywhere";
}

class WindowsSaves : public FilesTest {};

TEST_F(WindowsSaves, ASecondSaveReplacesTheFirst) {
  // From the second pass on the file already exists. Appending instead of replacing would show as
  // "100\r\n200\r\n" after that pass.
  for (const char* score : {"100", "200", "300"}) {
    files.Open(2, "high.txt", OpenMode::kWriteText);
    files.WriteTextLine(2, score);
    files.Close(2);
    EXPECT_EQ(Read("high.txt"), std::string(score) + "\r\n");
  }
  files.WriteWholeFile("tempscrn.bsp", std::vector<uint8_t>{1, 2});
  // The second content is shorter on purpose: writing over the old bytes in place would leave
  // "\x03\x02".
  files.WriteWholeFile("tempscrn.bsp", std::vector<uint8_t>{3});
  EXPECT_EQ(Read("tempscrn.bsp"), "\x03");
  // Only the two saved names may remain, so a helper file left beside them by a save would fail
  // here.
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/high.txt", "data/tempscrn.bsp"}));
}

TEST_F(WindowsSaves, AFileHeldOpenIsNotReplacedAndStaysWhole) {
  // Windows replaces no file that is open; the save fails and leaves nothing behind.
  Write("high.txt", "old\r\n");
  // Number 1 keeps the file open for reading while number 2 saves to the same name.
  files.Open(1, "high.txt", OpenMode::kReadText);
  files.Open(2, "high.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "new");
  // Opening and writing under number 2 succeed although the reader is there. The conflict appears
  // only in Close, so a caller must expect a save to fail at that point.
  ExpectFileError([&] { files.Close(2); }, "Permission denied", "high.txt");
  EXPECT_EQ(files.ReadTextItem(1), "old");
  files.Close(1);
  EXPECT_EQ(Read("high.txt"), "old\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"data", "data/high.txt"}));
  // Number 2 can be opened again, so the failed Close has released it.
  files.Open(2, "high.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "new");
  files.Close(2);
  EXPECT_EQ(Read("high.txt"), "new\r\n") << "once the reader is gone the save goes through";
}

TEST_F(WindowsSaves, TextIsWrittenAndReadInBinaryMode) {
  files.Open(2, "lines.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "one");
  files.WriteIntegerLine(2, 42);
  files.Close(2);
  // An integer line has a space before and after the number, here " 42 ".
  EXPECT_EQ(Read("lines.txt"), "one\r\n 42 \r\n") << "no CR doubled";
  Write("bare.txt", "a\nb\r\n\x1A");
  files.Open(1, "bare.txt", OpenMode::kBinary);
  // Six bytes: a, LF, b, CR, LF and 0x1A. The C runtime's text mode would turn CR LF into LF and
  // stop at 0x1A, giving only four.
  EXPECT_EQ(files.FileLength(1), 6);
  EXPECT_EQ(files.ReadBytes(1, 6), std::vector<uint8_t>({'a', '\n', 'b', '\r', '\n', 0x1A}))
      << "no line end changed and no end-of-file mark obeyed";
}

TEST_F(WindowsSaves, NamesBeyondAsciiReachTheDiskWhole) {
  const std::string name = "Rune \xC3\x9C";  // "Rune Ü"
  fs::create_directories(dir / PathFromUtf8(name));
  files.Open(2, name + "\\h\xC3\xB6he.txt", OpenMode::kWriteText);
  files.WriteTextLine(2, "x");
  files.Close(2);
  // The expected names are wide literals, not results of PathFromUtf8, so a wrong conversion
  // cannot cancel itself out by being used on both sides.
  EXPECT_TRUE(fs::exists(dir / fs::path(L"Rune \u00DC") / fs::path(L"h\u00F6he.txt")));
  // Only the ASCII letters change case here; the two bytes of the ö stay as they were written.
  files.Open(1, name + "\\H\xC3\xB6HE.TXT", OpenMode::kReadText);
  EXPECT_EQ(files.ReadTextItem(1), "x");
}

TEST(WindowsUserDirs, AppDataAndPicturesOrBesideTheProgram) {
  const fs::path appData = L"C:\\Users\\J\u00FCrgen\\AppData\\Roaming";
  const fs::path pictures = L"C:\\Users\\J\u00FCrgen\\Pictures";
  const fs::path program = L"D:\\Spiele\\Rune \u00DC";
  // The last argument selects the portable layout. With false, settings and data go below AppData
  // and screenshots below Pictures.
  UserDirs installed = WindowsUserDirs(appData, pictures, program, false);
  EXPECT_EQ(installed.SettingsFile(), appData / "Runeward" / "settings.ini");
  EXPECT_EQ(installed.DataCopy(), appData / "Runeward" / "data");
  EXPECT_EQ(installed.ScreenshotDir(), pictures / "Runeward");
  // With true both user folders are ignored, even though they are given, and everything lies
  // directly beside the program without a Runeward folder.
  UserDirs portable = WindowsUserDirs(appData, pictures, program, true);
  EXPECT_EQ(portable.SettingsFile(), program / "settings.ini");
  EXPECT_EQ(portable.DataCopy(), program / "data");
  EXPECT_EQ(portable.ScreenshotDir(), program / "screenshots");
  // An empty AppData must give empty paths, not a relative "Runeward/settings.ini" that would land
  // in the current directory.
  UserDirs nowhere = WindowsUserDirs({}, {}, program, false);
  EXPECT_TRUE(nowhere.SettingsFile().empty()) << "no folder of its own: no settings file";
  EXPECT_TRUE(nowhere.DataCopy().empty());
}

TEST(WindowsUserDirs, ThisProcessUsesTheRoamingAppData) {
  const wchar_t* appData = ::_wgetenv(L"APPDATA");
  // This has to be an ASSERT, because building a path from a null pointer below is undefined.
  ASSERT_NE(appData, nullptr);
  const UserDirs dirs = UserDirsOfThisProcess();
  // The Runeward folder need not exist yet, which weakly_canonical allows.
  EXPECT_EQ(fs::weakly_canonical(dirs.config), fs::weakly_canonical(fs::path(appData) / "Runeward"));
  EXPECT_FALSE(dirs.ScreenshotDir().empty());
}

}  // namespace
}  // namespace runeward::testing
