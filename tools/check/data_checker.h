#pragma once
// Checks a whole data directory as the game would use it: the files of the current
// directory, the campaign list, every campaign with its script, maps, pictures and
// high-score table, and the custom maps.

#include <filesystem>
#include <string>
#include <vector>

#include "common/campaign_files.h"

namespace runeward::tools {

std::vector<Finding> CheckDataDirectory(const std::filesystem::path& root);

// Format checks of single files; each returns an empty string when the bytes are fine.
std::string ScreenImageProblem(const std::string& bytes);
std::string BlockImageProblem(const std::string& bytes, size_t maxBytes);
std::string MapPictureProblem(const std::string& bytes);

}  // namespace runeward::tools
