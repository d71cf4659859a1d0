#pragma once
// The command line's --export and --import: what they print and the exit status.

#include <filesystem>
#include <string>
#include <vector>

namespace runeward::tools {

// --export DIR FILE.zip (exportWords) or --import FILE.zip into `dataDir`; DIR is a
// path, or else the name of a campaign of the data directory. Gives 0 when done, 1 when
// refused (saying why on stderr).
int ShareCampaign(const std::filesystem::path& dataDir, const std::vector<std::string>& exportWords,
                  const std::string& importPath, bool force);

}  // namespace runeward::tools
