/*
 * Runs the export, then the import, each only when its argument is given, and turns a ShareError
 * from either into one line on stderr and exit status 1.
 */
#include "campaign/share_command.h"

#include <iostream>

#include "platform/utf8_path.h"
#include "campaign/campaign_zip.h"

namespace runeward::tools {

int ShareCampaign(const std::filesystem::path& dataDir, const std::vector<std::string>& exportWords,
                  const std::string& importPath, bool force) {
  try {
    if (!exportWords.empty()) {
      std::filesystem::path dir = PathFromUtf8(exportWords[0]);
      std::error_code error;
      // A folder found from the current directory comes first; only a relative path that is no
      // folder there is looked up under the data directory, so "mycamp" can mean a path or a
      // campaign's name.
      if (!std::filesystem::is_directory(dir, error) && dir.is_relative()) dir = dataDir / dir;
      const size_t files = ExportCampaign(dir, PathFromUtf8(exportWords[1]));
      std::cout << "runeward: exported " << files << " files of " << Utf8Of(dir) << " to " << exportWords[1] << "\n";
    }
    if (!importPath.empty()) {
      const ImportResult result = ImportCampaigns(PathFromUtf8(importPath), dataDir, force);
      for (const Finding& f : result.warnings) std::cout << FormatFinding(f) << "\n";
      for (const std::string& name : result.campaigns)
        std::cout << "runeward: imported " << name << " into " << Utf8Of(dataDir) << "\n";
    }
  } catch (const ShareError& e) {
    std::cerr << "runeward: " << (exportWords.empty() ? importPath : exportWords[1]) << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace runeward::tools
