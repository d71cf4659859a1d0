/*
 * Checks how the game picks the directory it plays from and how it fills the player's own copy of
 * the data. Each test builds a small installed tree in a fresh temporary directory, and the paths
 * for the copy and for missing places lie under the same root. RefreshDataCopy adds what the copy
 * lacks and returns the number of files it copied; DataDirToPlay and DataDirBesideProgram build on
 * that to choose between a bundle, the copy and a fallback. The expected counts depend on the tree
 * SetUp writes, so a file added there changes several tests.
 */
#include "program/data_location.h"

#include <gtest/gtest.h>

#include "program/program_start.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

struct DataLocationTest : ::testing::Test {
  // Must stay the first member: the two paths below are initialised from it, in order of
  // declaration.
  fs::path dir = testing::MakeTempDataDir();
  fs::path installed = dir / "installed";
  // SetUp does not create this path or its parent, so the first refresh has to make both.
  fs::path copy = dir / "user" / "data";

  void SetUp() override {
    testing::WriteFile(installed, "global.dat", "tutorial, First Steps\n");
    testing::WriteFile(installed, "grandpal.pal", std::string(768, '\x01'));
    testing::WriteFile(installed, "tutorial/local.dat", "[1]\n");
    // A directory without files shows that the copy follows the tree and not just the files in it.
    fs::create_directories(installed / "empty");
  }
  void TearDown() override {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

TEST_F(DataLocationTest, TheFirstStartCopiesEverything) {
  // The three files are global.dat, grandpal.pal and tutorial/local.dat; directories are not
  // counted.
  EXPECT_EQ(RefreshDataCopy(installed, copy), 3);
  EXPECT_EQ(testing::ReadFile(copy / "global.dat"), "tutorial, First Steps\n");
  EXPECT_EQ(testing::ReadFile(copy / "tutorial/local.dat"), "[1]\n");
  EXPECT_EQ(fs::file_size(copy / "grandpal.pal"), 768u);
  EXPECT_TRUE(fs::is_directory(copy / "empty"));
  EXPECT_TRUE(CanWriteIn(copy));
}

TEST_F(DataLocationTest, LaterStartsKeepThePlayersFilesAndAddNewOnes) {
  RefreshDataCopy(installed, copy);
  // The player's high scores, and a tileset the game converted.
  testing::WriteFile(copy, "tutorial/high.txt", "ann\n120\n");
  // Differs from the installed file of the same name, so a refresh that overwrote it would be
  // noticed below.
  testing::WriteFile(copy, "tutorial/local.dat", "[1]\nchanged\n");
  // A newer installation brings a campaign more.
  testing::WriteFile(installed, "quest/local.dat", "[1]\n");

  // Just quest/local.dat is missing from the copy, so the count is 1. The next refresh finds
  // nothing missing and returns 0.
  EXPECT_EQ(RefreshDataCopy(installed, copy), 1);
  EXPECT_EQ(testing::ReadFile(copy / "tutorial/high.txt"), "ann\n120\n");
  EXPECT_EQ(testing::ReadFile(copy / "tutorial/local.dat"), "[1]\nchanged\n");
  EXPECT_EQ(testing::ReadFile(copy / "quest/local.dat"), "[1]\n");
  EXPECT_EQ(RefreshDataCopy(installed, copy), 0);
}

TEST_F(DataLocationTest, CopiesOfReadOnlyFilesCanBeWritten) {
  fs::permissions(installed / "global.dat", fs::perms::owner_read, fs::perm_options::replace);
  RefreshDataCopy(installed, copy);
  // The source has no owner write bit, so a copy that took over its permissions unchanged would
  // fail here.
  EXPECT_NE(fs::status(copy / "global.dat").permissions() & fs::perms::owner_write,
            fs::perms::none);
  // Windows deletes no read-only file, so the fixture could not clean up after us.
  fs::permissions(installed / "global.dat", fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(DataLocationTest, AMissingSourceIsAnErrorNamingIt) {
  try {
    RefreshDataCopy(dir / "nowhere", copy);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos) << e.what();
  }
}

TEST_F(DataLocationTest, ACopyThatCannotBeMadeIsAnErrorNamingIt) {
  // A plain file named user blocks the copy's parent directory. Unlike permission bits, this stops
  // the superuser too.
  testing::WriteFile(dir, "user", "a file where the directory should be");
  EXPECT_THROW(RefreshDataCopy(installed, copy), std::runtime_error);
}

TEST_F(DataLocationTest, WhereTheBundledDataIs) {
  fs::path build = dir / "build-data";
  // The build's data is gone: the installed data.
  EXPECT_EQ(BundledDataDir(build, installed, false), installed);
  fs::create_directories(build);
  // The same call as before now gives the build's directory, because it exists.
  EXPECT_EQ(BundledDataDir(build, installed, false), build);
  // The installed program plays the installed data even while its build is still there.
  EXPECT_EQ(BundledDataDir(build, installed, true), installed);
  // The flag prefers the installed data, but that directory does not exist, so the build is used
  // after all.
  EXPECT_EQ(BundledDataDir(build, dir / "not-installed", true), build);
}

TEST_F(DataLocationTest, WritableMeansAFileCanBeMadeThere) {
  EXPECT_TRUE(CanWriteIn(installed));
  EXPECT_FALSE(CanWriteIn(dir / "missing"));
  // A path to a file is no directory to write in, even if the file itself is writable.
  EXPECT_FALSE(CanWriteIn(installed / "global.dat"));
  // The probe leaves nothing behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(installed)) ++entries;
  // global.dat, grandpal.pal, tutorial and empty; a probe file left behind would be a fifth.
  EXPECT_EQ(entries, 4);
}

TEST_F(DataLocationTest, AWritableBundleIsPlayedInPlace) {
  // The first directory exists and can be written, so it is returned as it is and no copy is made.
  EXPECT_EQ(DataDirToPlay(installed, dir / "elsewhere", dir / "bin", copy), installed);
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DataLocationTest, TheInstalledDataIsPlayedInACopyEvenWhereItCouldBeWritten) {
  // As root, or for a program installed under the player's own prefix.
  ASSERT_TRUE(CanWriteIn(installed));
  EXPECT_EQ(DataDirToPlay(dir / "no-build", installed, dir / "bin", copy), copy);
  EXPECT_TRUE(fs::exists(copy / "tutorial" / "local.dat"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(installed)) ++entries;
  // The walk is recursive: the four entries at the top and tutorial/local.dat make five.
  EXPECT_EQ(entries, 5) << "nothing was added to the installed data";
}

TEST_F(DataLocationTest, AProgramInstalledUnderAnotherPrefixFindsTheDataBesideIt) {
  // This test program stands for one a package installed elsewhere than the build's
  // prefix: its data lies at a relative path from its directory.
#ifdef _WIN32
  GTEST_SKIP() << "on Windows the game plays the data beside it (DataDirBesideProgram)";
#endif
  // The path leads from the running program's directory to the installed tree, so it resolves only
  // if it is joined to that directory.
  const fs::path beside = fs::relative(installed, ExecutableDir());
  const fs::path configured = dir / "configured-prefix" / "data";
  EXPECT_EQ(DataDirToPlay(dir / "no-build", configured, dir / "bin", copy, beside), copy);
  EXPECT_TRUE(fs::exists(copy / "tutorial" / "local.dat")) << "copied from the data beside it";
  // Nothing there: the configured place, as without the relative path.
  fs::remove_all(copy);
  // The copy had to be removed first, since an earlier copy is played when no bundle is found.
  EXPECT_EQ(DataDirToPlay(dir / "no-build", configured, dir / "bin", copy, "no/such/dir"), configured);
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(DataLocationTest, WithoutABundleAnEarlierCopyStillPlays) {
  // With neither a bundle nor a copy, the installed path comes back even though it does not exist.
  EXPECT_EQ(DataDirToPlay(dir / "gone", dir / "gone-too", dir / "bin", copy), dir / "gone-too");
  RefreshDataCopy(installed, copy);
  EXPECT_EQ(DataDirToPlay(dir / "gone", dir / "gone-too", dir / "bin", copy), copy);
}

TEST_F(DataLocationTest, BesideTheProgramTheGameIsPlayedInThePlayersCopy) {
  // The call fills the copy itself; no refresh has to come before it.
  EXPECT_EQ(DataDirBesideProgram(installed, copy), copy);
  EXPECT_EQ(testing::ReadFile(copy / "global.dat"), "tutorial, First Steps\n");
  testing::WriteFile(copy, "tutorial/high.txt", "ann\n120\n");
  testing::WriteFile(installed, "quest/local.dat", "[1]\n");
  EXPECT_EQ(DataDirBesideProgram(installed, copy), copy);
  EXPECT_EQ(testing::ReadFile(copy / "tutorial/high.txt"), "ann\n120\n") << "the player's file stays";
  EXPECT_TRUE(fs::exists(copy / "quest/local.dat")) << "a newer game's file comes along";
  EXPECT_FALSE(fs::exists(installed / "tutorial/high.txt")) << "nothing written beside the program";
}

TEST_F(DataLocationTest, APortableGameOrOneWithoutAPlaceOfItsOwnPlaysBesideTheProgram) {
  EXPECT_EQ(DataDirBesideProgram(installed, installed), installed) << "portable: the copy is the data";
  // An empty path means there is no place for a copy, so the data is played where it lies.
  EXPECT_EQ(DataDirBesideProgram(installed, {}), installed);
  EXPECT_FALSE(fs::exists(copy));
  // The data beside the program is gone: an earlier copy still plays.
  RefreshDataCopy(installed, copy);
  EXPECT_EQ(DataDirBesideProgram(dir / "gone", copy), copy);
}

}  // namespace
}  // namespace runeward
