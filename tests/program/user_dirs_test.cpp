/*
 * Checks which directories UserDirsFrom picks for a given set of environment variables. Each case
 * answers the lookup from its own map instead of the process environment, then compares the two
 * directories and, after them, the paths the returned object derives from them.
 */
#include "program/user_dirs.h"

#include <gtest/gtest.h>

#include <map>

namespace runeward {
namespace {

TEST(UserDirs, FollowTheBaseDirectoryRules) {
#ifdef _WIN32
  GTEST_SKIP() << "the base-directory rules are those of Linux, with its absolute paths";
#endif
  using Vars = std::map<std::string, std::string>;
  struct Case {
    const char* name;
    Vars vars;
    const char* config;
    const char* data;
  } cases[] = {
      {"home only", {{"HOME", "/home/ann"}}, "/home/ann/.config/runeward",
       "/home/ann/.local/share/runeward"},
      {"both variables",
       {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/share"}},
       "/cfg/runeward", "/share/runeward"},
      {"relative variables do not count",
       {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", ""}},
       "/home/ann/.config/runeward", "/home/ann/.local/share/runeward"},
      {"variables without a home", {{"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}},
       "/c/runeward", "/d/runeward"},
      {"nothing usable", {{"HOME", "relative"}}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserDirs dirs = UserDirsFrom([&](const std::string& name) -> std::optional<std::string> {
      auto it = c.vars.find(name);
      // Unset and set-but-empty reach UserDirsFrom as different answers, nullopt and "". The third
      // case sets XDG_DATA_HOME to "" and still expects the path under HOME.
      if (it == c.vars.end()) return std::nullopt;
      return it->second;
    });
    EXPECT_EQ(dirs.config, std::filesystem::path(c.config));
    EXPECT_EQ(dirs.data, std::filesystem::path(c.data));
    // Testing data alone is enough because config and data are empty together in these cases; one
    // with only one of them set would need its own expectations, since the settings file hangs off
    // config.
    if (dirs.data.empty()) {
      // Without a place of its own the game keeps no settings, screenshots or copy.
      EXPECT_TRUE(dirs.SettingsFile().empty());
      EXPECT_TRUE(dirs.ScreenshotDir().empty());
      EXPECT_TRUE(dirs.DataCopy().empty());
    } else {
      EXPECT_EQ(dirs.SettingsFile(), dirs.config / "settings.ini");
      EXPECT_EQ(dirs.ScreenshotDir(), dirs.data / "screenshots");
      EXPECT_EQ(dirs.DataCopy(), dirs.data / "data");
    }
  }
}

}  // namespace
}  // namespace runeward
