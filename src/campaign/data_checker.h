#pragma once
// Checks a whole data directory as the game would use it: the files of the current
// directory, the campaign list, every campaign with its script, maps, pictures and
// high-score table, and the custom maps.

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign_files.h"

namespace runeward::tools {

std::vector<Finding> CheckDataDirectory(const std::filesystem::path& root);

// One campaign of a data directory, `dir` (its name there), as CheckDataDirectory checks
// each: its script, maps, pictures and high-score table.
std::vector<Finding> CheckCampaignDirectory(const std::filesystem::path& root, const std::string& dir);

// Whether a path names a map file: NAME.dat other than the campaign list and scripts.
bool IsMapFileName(const std::filesystem::path& path);

// One map file, with the directory it lies in as its data directory: checked for the
// objectives that directory's script gives it, or as a custom map when no script names
// it. Findings name the file as `path` is written.
std::vector<Finding> CheckMapFile(const std::filesystem::path& path);

// Format checks of single files; each returns an empty string when the bytes are fine.
std::string ScreenImageProblem(const std::string& bytes);
std::string BlockImageProblem(const std::string& bytes, size_t maxBytes);
std::string MapPictureProblem(const std::string& bytes);

}  // namespace runeward::tools
