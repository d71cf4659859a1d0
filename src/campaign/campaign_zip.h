#pragma once
// Sharing a campaign as a ZIP archive, in the layout the browser's page exports and
// imports: the files under "runeward/", each campaign in a folder of its own name (the
// folder that holds its local.dat) and a "runeward/global.dat" giving its title.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/campaign_files.h"

namespace runeward::tools {

// Why an export or an import did not happen; nothing was written then.
struct ShareError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest file an archive may hold, and the most all of them may hold together.
constexpr uint64_t kMaxSharedFileBytes = 16u << 20;
constexpr uint64_t kMaxSharedBytes = 64u << 20;

// Writes the campaign in `campaignDir` (a directory of the data directory, holding its
// local.dat) to the archive `zipPath`, with its title from the global.dat beside it.
// Gives how many of the campaign's files it holds.
size_t ExportCampaign(const std::filesystem::path& campaignDir, const std::filesystem::path& zipPath);

struct ImportResult {
  std::vector<std::string> campaigns;  // the directories written, in the archive's order
  std::vector<Finding> warnings;       // the checker's warnings about them
};

// Adds every campaign of the archive to the data directory `dataDir` and to its
// global.dat. Refuses (ShareError, nothing written) an archive that is not one, a name
// that leaves the campaign's directory, a file or a whole too large, a campaign the
// checker finds an error in, and, unless `replace`, a campaign that is there already.
ImportResult ImportCampaigns(const std::filesystem::path& zipPath, const std::filesystem::path& dataDir,
                             bool replace);

}  // namespace runeward::tools
