/*
 * Checks that a campaign survives the trip into a ZIP archive and back, and that an import refuses
 * bad archives without touching the data directory. Each test has a temporary directory of its
 * own, with a copy of the built data in it and the archives beside that copy, so comparing Tree
 * before and after shows just what the import did. Sound archives come from ExportCampaign; RawZip
 * writes others byte by byte, with sizes and paths that an exporter would not produce.
 */
#include "campaign/campaign_zip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace runeward::tools {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under a directory with its bytes, by its path below it.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  // Directories are entries too, marked "/", so a stray empty directory also shows as a
  // difference. The map sorts by path, which makes two trees comparable whatever order the disk
  // lists them in.
  std::map<std::string, std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(dir))
    tree[item.path().lexically_relative(dir).generic_string()] = item.is_regular_file() ? Read(item.path()) : "/";
  return tree;
}

// A ZIP archive of stored files written byte by byte, as a hostile one could be: each
// file's declared size may be other than its bytes.
struct RawFile {
  std::string name, bytes;
  uint32_t declared = 0xFFFFFFFF;  // 0xFFFFFFFF: the true size
};

// The CRC-32 that ZIP uses, one bit at a time from the lowest. It starts with all bits set and is
// inverted at the end, so an empty input gives 0. With a correct value here, a refusal cannot stem
// from a checksum mismatch.
uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

// Lays out the local headers with their files' bytes, then the central directory, then the end
// record. Names go in exactly as given.
std::string RawZip(const std::vector<RawFile>& files) {
  auto le = [](std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  std::string body, central;
  for (const RawFile& f : files) {
    // A declared 0xFFFFFFFF stands for the true length, so the largest false size a case can state
    // is 0xFFFFFFFE.
    const uint32_t size = f.declared == 0xFFFFFFFF && f.bytes.size() != 0xFFFFFFFF ? static_cast<uint32_t>(f.bytes.size())
                                                                                  : f.declared;
    // Taken before the body grows, since the central entry has to point at the start of this
    // file's local header.
    const uint32_t offset = static_cast<uint32_t>(body.size());
    // These 26 bytes are the same in the local header and the central entry. Each puts its own
    // signature in front, and the central one also the version that made it.
    std::string header;
    le(header, 20, 2), le(header, 0, 2), le(header, 0, 2), le(header, 0, 4);  // version, flags, stored, time
    le(header, Crc32(f.bytes), 4), le(header, size, 4), le(header, size, 4);
    le(header, static_cast<uint32_t>(f.name.size()), 2), le(header, 0, 2);
    le(body, 0x04034b50, 4);
    body += header + f.name + f.bytes;
    le(central, 0x02014b50, 4), le(central, 20, 2);
    central += header;
    le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 4), le(central, offset, 4);
    central += f.name;
  }
  std::string end;
  // The 4 zero bytes are two disk numbers; the file count stands twice, once for this disk and
  // once for the whole archive.
  le(end, 0x06054b50, 4), le(end, 0, 4), le(end, static_cast<uint32_t>(files.size()), 2);
  le(end, static_cast<uint32_t>(files.size()), 2), le(end, static_cast<uint32_t>(central.size()), 4);
  le(end, static_cast<uint32_t>(body.size()), 4), le(end, 0, 2);
  return body + central + end;
}

// A copy of the built data directory to import into.
class CampaignZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have names like IsRefusedAndNothingWritten/NotAZip, whose slash would
    // start a subdirectory.
    for (char& c : name) if (c == '/') c = '_';
    work_ = fs::temp_directory_path() / ("runeward-zip-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(work_);
    fs::create_directories(work_);
    data_ = work_ / "data";
    // The tests delete and overwrite campaigns, so they work on a copy and the built data stays as
    // it was.
    fs::copy(RUNEWARD_BUILT_DATA, data_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(work_); }

  fs::path work_;
  fs::path data_;
};

TEST_F(CampaignZipTest, ExportThenImportGivesTheSameFiles) {
  const fs::path zip = work_ / "tutorial.zip";
  EXPECT_EQ(ExportCampaign(data_ / "tutorial", zip), Tree(data_ / "tutorial").size());
  const auto before = Tree(data_ / "tutorial");
  // Into a data directory that has neither the campaign nor its line in the list.
  fs::remove_all(data_ / "tutorial");
  const std::string list = Read(data_ / "global.dat");
  // The cut below drops the first line whatever it says, so the tutorial has to be on it.
  ASSERT_EQ(list.find("tutorial, First Steps\r\n"), 0u) << list;
  Write(data_ / "global.dat", list.substr(list.find('\n') + 1));
  const ImportResult result = ImportCampaigns(zip, data_, false);
  EXPECT_EQ(result.campaigns, std::vector<std::string>{"tutorial"});
  EXPECT_EQ(Tree(data_ / "tutorial"), before);
  // The list no longer held the title, so it must have come from the archive. The line goes to the
  // end, not back to its old place.
  EXPECT_EQ(Read(data_ / "global.dat"), list.substr(list.find('\n') + 1) + "tutorial, First Steps\r\n");
  // The same archive again is the same archive: the export is steady.
  ExportCampaign(data_ / "tutorial", work_ / "again.zip");
  EXPECT_EQ(Read(zip), Read(work_ / "again.zip"));
}

TEST_F(CampaignZipTest, ACampaignThereAlreadyIsReplacedOnlyWhenAsked) {
  const fs::path zip = work_ / "quest.zip";
  ExportCampaign(data_ / "quest", zip);
  Write(data_ / "quest" / "mine.txt", "the player's own\r\n");
  try {
    ImportCampaigns(zip, data_, false);
    ADD_FAILURE() << "replaced without asking";
  } catch (const ShareError& e) {
    EXPECT_STREQ(e.what(), "the campaign \"quest\" is there already; --force replaces it");
  }
  EXPECT_TRUE(fs::exists(data_ / "quest" / "mine.txt"));
  const std::string list = Read(data_ / "global.dat");
  EXPECT_EQ(ImportCampaigns(zip, data_, true).campaigns, std::vector<std::string>{"quest"});
  // Replacing swaps the whole directory and does not copy over it, so a file that the archive
  // lacks is gone.
  EXPECT_FALSE(fs::exists(data_ / "quest" / "mine.txt"));
  EXPECT_EQ(Read(data_ / "global.dat"), list);  // named once
}

// The bytes come from a function because the table is built before a test has its directory; the
// function gets that test's data directory when the test runs.
struct BadZip {
  const char* name;
  std::function<std::string(const fs::path& data)> bytes;
  const char* message;  // part of the refusal
};

class BadZipTest : public CampaignZipTest, public ::testing::WithParamInterface<BadZip> {};

TEST_P(BadZipTest, IsRefusedAndNothingWritten) {
  const fs::path zip = work_ / "bad.zip";
  Write(zip, GetParam().bytes(data_));
  const auto before = Tree(data_);
  try {
    // Replacement is allowed here, so the refusal cannot be about a campaign that is there
    // already.
    ImportCampaigns(zip, data_, true);
    ADD_FAILURE() << "imported";
  } catch (const ShareError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Tree(data_) == before) << "the data directory changed";
}

const std::string kScript = "[MAP1]\r\nfilename, m\r\n[/MAP1]\r\n";

INSTANTIATE_TEST_SUITE_P(
    Archives, BadZipTest,
    ::testing::Values(
        BadZip{"PathWithDotDot",
               [](const fs::path&) {
                 return RawZip({{"runeward/camp/local.dat", kScript}, {"runeward/camp/../../evil.txt", "x"}});
               },
               "\"runeward/camp/../../evil.txt\" leaves the campaign's directory"},
        BadZip{"AbsolutePath",
               [](const fs::path&) { return RawZip({{"/tmp/camp/local.dat", kScript}}); },
               "\"/tmp/camp/local.dat\" is an absolute path"},
        BadZip{"FourGigabytesDeclared",
               [](const fs::path&) { return RawZip({{"runeward/camp/local.dat", kScript, 0xFFFFFFFE}}); },
               "declares 4294967294 bytes"},
        BadZip{"NotAZip", [](const fs::path&) { return std::string("PK but no more"); }, "not a ZIP archive"},
        BadZip{"NoCampaign", [](const fs::path&) { return RawZip({{"runeward/readme.txt", "hello"}}); },
               "no campaign in it"},
        BadZip{"BadName", [](const fs::path&) { return RawZip({{"runeward/Far Too Long/local.dat", kScript}}); },
               "\"far too long\" cannot name a campaign"},
        // The tutorial with a map that has lost its hero.
        BadZip{"BrokenMap",
               [](const fs::path& data) {
                 // The parent of data is the test's work directory, so neither this copy nor
                 // broken.zip shows in the comparison of data. The directory's name becomes the
                 // campaign's name in the message.
                 const fs::path copy = data.parent_path() / "broken";
                 fs::copy(data / "tutorial", copy, fs::copy_options::recursive);
                 std::string map = Read(copy / "keys.dat");
                 // The star is the hero's start. The export has to accept the map without it, so
                 // that the refusal is the import's.
                 map.replace(map.find('*'), 1, " ");
                 Write(copy / "keys.dat", map);
                 ExportCampaign(copy, data.parent_path() / "broken.zip");
                 fs::remove_all(copy);
                 return Read(data.parent_path() / "broken.zip");
               },
               "the campaign \"broken\" fails the checker:\n  broken/keys.dat: no hero start"}),
    [](const ::testing::TestParamInfo<BadZip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward::tools
