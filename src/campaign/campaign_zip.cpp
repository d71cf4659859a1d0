/*
 * Packs one campaign into a ZIP archive and unpacks archives into the data directory, with libzip
 * working on memory buffers in both directions. ExportCampaign collects a campaign's files, adds a
 * one-line global.dat with its title and writes the finished bytes in one step. ImportCampaigns
 * goes the other way: ReadArchive checks names and sizes and gives a list of entries, each
 * campaign is written to a temporary directory and run through CheckCampaignDirectory, and then it
 * is renamed to its own name and entered in global.dat.
 */
#include "campaign/campaign_zip.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "campaign/data_checker.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace runeward::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTop = "runeward/";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ShareError("cannot read " + Utf8Of(path));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush comes before the test because a full disk may show only when the buffered bytes
  // reach the file; a failed open is caught here as well.
  if (!out.flush()) throw ShareError("cannot write " + Utf8Of(path));
}

// A name the browser takes for a campaign: at most eight letters, digits, '_' or '-'.
bool CampaignName(const std::string& name) {
  // The name must be in lower case already: "ruins" passes, "Ruins" does not. An empty name needs
  // its own test because all_of is true for no characters.
  if (name.empty() || name.size() > 8 || name == "custom") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The lines of global.dat as "directory, title": directory (lower case) -> title.
std::map<std::string, std::string> Titles(const std::string& list) {
  std::map<std::string, std::string> titles;
  std::istringstream lines(list);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t comma = line.find(',');
    if (comma == std::string::npos || comma == 0) continue;
    const auto trim = [](std::string text) {
      text = WithoutTrailingBlanks(text);
      return text.substr(std::min(text.find_first_not_of(' '), text.size()));
    };
    // The line "Ruins, The Old Ruins" gives "ruins" with the title "The Old Ruins". When a
    // directory is listed twice, emplace keeps the first title.
    titles.emplace(Lower(trim(line.substr(0, comma))), trim(line.substr(comma + 1)));
  }
  return titles;
}

// An archive in memory, closed (and, when written, its bytes kept) at the end.
struct Archive {
  zip_source_t* source = nullptr;
  zip_t* zip = nullptr;
  // Runs on a throw too. A pointer that is not null is still to be released, so code that hands it
  // over to libzip or closes it must set it to null. zip_discard drops the archive without writing
  // anything.
  ~Archive() {
    if (zip) zip_discard(zip);
    if (source) zip_source_free(source);
  }
};

std::string ZipMessage(zip_error_t* error) {
  std::string message = zip_error_strerror(error);
  zip_error_fini(error);
  return message;
}

// A name in the archive, checked: relative, with no part that climbs out.
std::string SafeName(const std::string& name) {
  // The colon test catches drive names such as "C:maps". ReadArchive relies on empty names being
  // refused here, since it later calls name.back().
  if (name.empty() || name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
    throw ShareError("\"" + name + "\" is an absolute path");
  if (name.find('\\') != std::string::npos) throw ShareError("\"" + name + "\" has a backslash in its name");
  std::istringstream parts(name);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "..") throw ShareError("\"" + name + "\" leaves the campaign's directory");
  return name;
}

struct Entry {
  std::string name;
  std::string bytes;
};

std::vector<Entry> ReadArchive(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  Archive archive;
  // The 0 leaves the buffer with the caller: libzip reads from `bytes` without copying it, so it
  // must live as long as the archive.
  archive.source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!archive.source) throw ShareError("cannot read the archive: " + ZipMessage(&error));
  archive.zip = zip_open_from_source(archive.source, ZIP_RDONLY, &error);
  if (!archive.zip) throw ShareError("not a ZIP archive: " + ZipMessage(&error));
  archive.source = nullptr;  // the archive owns it now
  zip_error_fini(&error);

  const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
  // Every name and size first, so that nothing is unpacked from an archive refused.
  uint64_t total = 0;
  // Kept for the second loop, which sizes its buffers by the very numbers checked in the first.
  // The name pointers inside stay valid while the archive is open.
  std::vector<zip_stat_t> stats(static_cast<size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t& stat = stats[static_cast<size_t>(i)];
    if (zip_stat_index(archive.zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
        !(stat.valid & ZIP_STAT_SIZE))
      throw ShareError(std::string("a damaged ZIP archive: ") + zip_strerror(archive.zip));
    const std::string name = SafeName(stat.name);
    if (stat.size > kMaxSharedFileBytes)
      throw ShareError("\"" + name + "\" declares " + std::to_string(stat.size) + " bytes; a file may hold at most " +
                       std::to_string(kMaxSharedFileBytes));
    // Each size was held to kMaxSharedFileBytes first and the sum is tested after every addition,
    // so the total cannot overflow.
    total += stat.size;
    if (total > kMaxSharedBytes)
      throw ShareError("the files declare more than " + std::to_string(kMaxSharedBytes) + " bytes together");
  }
  std::vector<Entry> entries;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t& stat = stats[static_cast<size_t>(i)];
    const std::string name = stat.name;
    if (name.back() == '/') continue;  // a folder
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(archive.zip, static_cast<zip_uint64_t>(i), 0),
                                                           zip_fclose);
    if (!file) throw ShareError("cannot unpack \"" + name + "\": " + zip_strerror(archive.zip));
    std::string data(static_cast<size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file.get(), data.data(), stat.size);
    char extra;
    // The first read must give exactly the declared size, and a read of one byte more must find
    // the end (0). A file that unpacks to more than it declared is refused this way.
    if (read != static_cast<zip_int64_t>(stat.size) || zip_fread(file.get(), &extra, 1) != 0)
      throw ShareError("a damaged file: \"" + name + "\"");
    entries.push_back({name, std::move(data)});
  }
  return entries;
}

// A directory of the data directory no one uses, for a campaign on its way in.
std::string FreeDirectory(const fs::path& dataDir, const std::string& stem) {
  // Takes the first free number: with "import0" present it gives "import1". The directory is not
  // created here, so the caller must create it before asking for another.
  for (int n = 0;; ++n) {
    const std::string name = stem + std::to_string(n);
    std::error_code error;
    if (!fs::exists(dataDir / name, error)) return name;
  }
}

}  // namespace

// Everything is gathered and packed in memory first. zipPath is opened only by the final WriteAll,
// so an error before that leaves an older archive there untouched.
size_t ExportCampaign(const fs::path& campaignDir, const fs::path& zipPath) {
  std::error_code error;
  if (!fs::is_regular_file(campaignDir / "local.dat", error))
    throw ShareError(Utf8Of(campaignDir) + " is not a campaign: it has no local.dat");
  const fs::path dir = fs::absolute(campaignDir).lexically_normal();
  // A path with a trailing separator, such as "data/ruins/", has an empty filename, so its parent
  // path is taken to get "ruins".
  const std::string name = Lower(Utf8Of((dir.has_filename() ? dir : dir.parent_path()).filename()));
  if (!CampaignName(name))
    throw ShareError("\"" + name + "\" cannot name a campaign: at most eight letters or digits");
  const fs::path root = (dir.has_filename() ? dir : dir.parent_path()).parent_path();
  std::string title = name;
  if (fs::is_regular_file(root / "global.dat", error)) {
    const auto titles = Titles(ReadAll(root / "global.dat"));
    if (auto found = titles.find(name); found != titles.end() && !found->second.empty()) title = found->second;
  }

  // The campaign's files in a steady order, so that the same campaign gives the same
  // archive.
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    if (!item.is_regular_file()) continue;
    files.emplace_back(Utf8Of(item.path().lexically_relative(dir).generic_u8string()), item.path());
  }
  std::sort(files.begin(), files.end());

  zip_error_t zipError;
  zip_error_init(&zipError);
  Archive archive;
  archive.source = zip_source_buffer_create(nullptr, 0, 0, &zipError);
  if (!archive.source) throw ShareError("cannot make the archive: " + ZipMessage(&zipError));
  // zip_close gives up the archive's reference to the source. This second one keeps the written
  // buffer alive for reading below, and Archive's destructor releases it.
  zip_source_keep(archive.source);
  archive.zip = zip_open_from_source(archive.source, ZIP_TRUNCATE, &zipError);
  if (!archive.zip) throw ShareError("cannot make the archive: " + ZipMessage(&zipError));
  zip_error_fini(&zipError);
  std::vector<std::string> contents;  // kept until the archive is closed
  // libzip holds pointers into these strings until zip_close. If the vector grew, short strings
  // would move together with the bytes stored inside them, so room for all files and global.dat is
  // made at the start.
  contents.reserve(files.size() + 1);
  auto add = [&](const std::string& entryName, std::string bytes) {
    contents.push_back(std::move(bytes));
    zip_source_t* data = zip_source_buffer(archive.zip, contents.back().data(), contents.back().size(), 0);
    if (!data) throw ShareError(std::string("cannot make the archive: ") + zip_strerror(archive.zip));
    const zip_int64_t at = zip_file_add(archive.zip, entryName.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (at < 0) {
      zip_source_free(data);
      throw ShareError(std::string("cannot make the archive: ") + zip_strerror(archive.zip));
    }
    zip_file_set_mtime(archive.zip, static_cast<zip_uint64_t>(at), 0, 0);
  };
  add(std::string(kTop) + "global.dat", name + ", " + title + "\r\n");
  for (const auto& [relative, path] : files) add(kTop + name + "/" + relative, ReadAll(path));
  // The entries are read and written to the buffer only now, so their errors surface here. A
  // failed zip_close leaves the archive open for the destructor to discard.
  if (zip_close(archive.zip) != 0) throw ShareError(std::string("cannot make the archive: ") + zip_strerror(archive.zip));
  archive.zip = nullptr;

  // The archive's bytes, from the buffer it was written to.
  zip_stat_t stat;
  if (zip_source_stat(archive.source, &stat) != 0 || zip_source_open(archive.source) != 0)
    throw ShareError("cannot make the archive");
  std::string bytes(static_cast<size_t>(stat.size), '\0');
  const zip_int64_t read = zip_source_read(archive.source, bytes.data(), stat.size);
  zip_source_close(archive.source);
  if (read != static_cast<zip_int64_t>(stat.size)) throw ShareError("cannot make the archive");
  WriteAll(zipPath, bytes);
  return files.size();
}

ImportResult ImportCampaigns(const fs::path& zipPath, const fs::path& dataDir, bool replace) {
  std::error_code error;
  const uintmax_t zipBytes = fs::file_size(zipPath, error);
  if (error) throw ShareError("cannot read " + Utf8Of(zipPath));
  // Tested before the file is read into memory. The limit is 1 MiB above that for the unpacked
  // files: 67108864 + 1048576 = 68157440 bytes.
  if (zipBytes > kMaxSharedBytes + (1u << 20)) throw ShareError(Utf8Of(zipPath) + " is too large for a campaign");
  const std::vector<Entry> entries = ReadArchive(ReadAll(zipPath));

  // The campaigns: each folder holding a local.dat, named by the folder (or by the
  // archive when local.dat is at its top); titles from a global.dat that came along.
  std::map<std::string, std::string> titles;
  for (const Entry& entry : entries) {
    const std::string base = entry.name.substr(entry.name.rfind('/') + 1);
    if (Lower(base) == "global.dat")
      for (const auto& [dir, title] : Titles(entry.bytes)) titles.emplace(dir, title);
  }
  struct Campaign {
    std::string folder, name, staged;
  };
  std::vector<Campaign> campaigns;
  for (const Entry& entry : entries) {
    const size_t slash = entry.name.rfind('/');
    if (Lower(entry.name.substr(slash == std::string::npos ? 0 : slash + 1)) != "local.dat") continue;
    const std::string folder = slash == std::string::npos ? "" : entry.name.substr(0, slash + 1);
    // "runeward/ruins/local.dat" gives the folder "runeward/ruins/" and the name "ruins"; a
    // local.dat at the top of Ruins.zip gives an empty folder and the same name.
    std::string name = folder.empty() ? Utf8Of(zipPath.stem()) : folder.substr(0, folder.size() - 1);
    name = Lower(name.substr(name.rfind('/') + 1));
    if (!CampaignName(name))
      throw ShareError("\"" + name + "\" cannot name a campaign: at most eight letters or digits");
    for (const Campaign& other : campaigns)
      if (other.name == name) throw ShareError("the archive holds two campaigns named \"" + name + "\"");
    campaigns.push_back({folder, name, ""});
  }
  if (campaigns.empty()) throw ShareError("no campaign in it (no local.dat)");
  for (const Campaign& campaign : campaigns) {
    if (fs::exists(dataDir / campaign.name, error) && !replace)
      throw ShareError("the campaign \"" + campaign.name + "\" is there already; --force replaces it");
  }

  // Each campaign goes into a directory of its own beside the others and is checked
  // there as the game will read it; only when all pass do they take their names.
  ImportResult result;
  auto removeStaged = [&] {
    // The error_code form of remove_all is used because a throw here would replace the error being
    // reported. Campaigns already renamed have no staged directory left, and removing a missing
    // one does nothing.
    for (const Campaign& campaign : campaigns)
      if (!campaign.staged.empty()) fs::remove_all(dataDir / campaign.staged, error);
  };
  try {
    for (Campaign& campaign : campaigns) {
      // The name is recorded before anything is created, so that removeStaged also finds a
      // directory left half filled.
      campaign.staged = FreeDirectory(dataDir, "import");
      fs::create_directories(dataDir / campaign.staged);
      for (const Entry& entry : entries) {
        // An empty folder matches every entry, so a campaign at the top takes the whole archive.
        // For the folder "runeward/ruins/", "runeward/ruins/map1.dat" becomes "import0/map1.dat".
        if (entry.name.compare(0, campaign.folder.size(), campaign.folder) != 0) continue;
        const fs::path target = dataDir / campaign.staged / PathFromUtf8(entry.name.substr(campaign.folder.size()));
        fs::create_directories(target.parent_path());
        WriteAll(target, entry.bytes);
      }
      std::string errors;
      for (Finding f : CheckCampaignDirectory(dataDir, campaign.staged)) {
        if (f.file.compare(0, campaign.staged.size(), campaign.staged) == 0)
          f.file = campaign.name + f.file.substr(campaign.staged.size());
        if (f.severity == Severity::kWarning) {
          result.warnings.push_back(f);
        } else {
          errors += "\n  " + FormatFinding(f);
        }
      }
      if (!errors.empty()) throw ShareError("the campaign \"" + campaign.name + "\" fails the checker:" + errors);
    }
    for (const Campaign& campaign : campaigns) {
      // A directory cannot be renamed onto one that still has files, so the old campaign goes
      // first; when there is none, this does nothing.
      fs::remove_all(dataDir / campaign.name);
      fs::rename(dataDir / campaign.staged, dataDir / campaign.name);
      result.campaigns.push_back(campaign.name);
    }
  } catch (const fs::filesystem_error& e) {
    removeStaged();
    throw ShareError(e.what());
  } catch (...) {
    removeStaged();
    throw;
  }

  // The campaign list names each one once.
  Files files(dataDir);
  std::string list = files.FileExists("global.dat") ? ReadAll(dataDir / "global.dat") : "";
  const auto known = Titles(list);
  for (const std::string& name : result.campaigns) {
    // A campaign listed already keeps its line, and with it its old title, even when its files
    // were replaced.
    if (known.count(name)) continue;
    if (!list.empty() && list.back() != '\n') list += "\r\n";
    const auto title = titles.find(name);
    list += name + ", " + (title != titles.end() && !title->second.empty() ? title->second : name).substr(0, 24) + "\r\n";
  }
  files.WriteWholeFile("global.dat", std::span(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
  return result;
}

}  // namespace runeward::tools
