// The programs on Windows with names beyond ASCII: a data directory whose path has blanks
// and an umlaut, below a user folder with one, given on the wide command line, plays
// the tutorial to its end with every sound found; a state dump written to such a name
// lands there; a player whose %APPDATA% has such a letter plays from the game's copy
// there; and the tools read, check and write such names. The Cyrillic letter is in no
// ANSI code page of a German or English Windows.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/windows_api.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/utf8_path.h"
#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const fs::path kScripts = fs::path(RUNEWARD_FIXTURES).parent_path() / "e2e" / "scripts";

using WindowsNamesTest = testing::BundledDataTest;

// A WAV file of the game's (a 44-byte header, then the samples) that is not all silence.
bool HasSound(const std::string& wav) {
  return wav.size() > 44 && std::any_of(wav.begin() + 44, wav.end(), [](char c) { return c != 0; });
}

// The start of the tutorial: past the pictures into the first map, a few steps down and
// to the right, each with its sound.
constexpr const char* kFirstSteps =
    "idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\ntap Enter\nframes 5\n"
    "tap Down\nframes 10\ntap Down\nframes 10\ntap Right\nframes 10\ntap Right\nframes 10\n";

TEST_F(WindowsNamesTest, TheTutorialPlaysFromAFolderWithBlanksAndAnUmlaut) {
  const fs::path user = dir / fs::path(L"J\u00FCrgen \u0416ukov");
  const fs::path game = user / fs::path(L"Spiele") / fs::path(L"Rune \u00DC");
  fs::create_directories(game.parent_path());
  fs::rename(data, game);
  const fs::path dump = user / fs::path(L"Stand \u00E4.json");
  const fs::path sound = user / fs::path(L"T\u00F6ne.wav");

  auto result = testing::RunProgram(
      dir, {"--data", Utf8Of(game), "--seed", "11", "--script", Utf8Of(kScripts / "tutorial.txt"),
            "--dump", Utf8Of(dump), "--max-frames", "30000", "--audio-out", Utf8Of(sound)});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err.find("missing"), std::string::npos) << "every effect is found: " << result.err;
  EXPECT_EQ(result.err.find("cannot be read"), std::string::npos) << result.err;
  EXPECT_TRUE(HasSound(ReadFile(sound))) << "the effects are heard";
  ASSERT_TRUE(fs::exists(dump)) << "the dump is written under its wide name";
  auto state = nlohmann::json::parse(ReadFile(dump));
  EXPECT_EQ(state["exit"], "program-end") << result.err;
  EXPECT_EQ(state["state"]["campaignDir"], "tutorial");
  EXPECT_EQ(state["state"]["campaignOver"], 1);
  const std::string saved = ReadFile(game / "tutorial" / "high.txt");
  EXPECT_NE(saved.find("Tester  \r\n"), std::string::npos) << "the name was saved in that folder";
  EXPECT_EQ(saved.find("\r\r"), std::string::npos) << "no doubled CR";
}

TEST_F(WindowsNamesTest, AMissingFolderIsNamedWholeInTheError) {
  const std::string missing = Utf8Of(dir / fs::path(L"Rune \u00DC fehlt"));
  auto result = testing::RunProgram(dir, {"--data", missing, "--headless", "--max-frames", "1"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Rune \xC3\x9C fehlt"), std::string::npos) << result.err;
}

// The current user's %APPDATA% moved to another folder for the test's time, as the
// system names it to every program (the registry value that SHGetKnownFolderPath reads).
class MovedAppData {
 public:
  explicit MovedAppData(const fs::path& folder) {
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    std::wstring old(2048, L'\0');
    DWORD type = 0, bytes = static_cast<DWORD>(old.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(key_, L"AppData", nullptr, &type, reinterpret_cast<BYTE*>(old.data()), &bytes) ==
        ERROR_SUCCESS) {
      old.resize(bytes / sizeof(wchar_t));
      old_ = std::make_pair(type, old);
    }
    moved_ = Set(REG_EXPAND_SZ, folder.wstring() + L'\0');
  }
  ~MovedAppData() {
    if (!key_) return;
    if (old_) {
      Set(old_->first, old_->second);
    } else {
      ::RegDeleteValueW(key_, L"AppData");
    }
    ::RegCloseKey(key_);
  }
  MovedAppData(const MovedAppData&) = delete;
  MovedAppData& operator=(const MovedAppData&) = delete;

  bool moved() const { return moved_; }

 private:
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  bool Set(DWORD type, const std::wstring& value) {
    return ::RegSetValueExW(key_, L"AppData", 0, type, reinterpret_cast<const BYTE*>(value.data()),
                            static_cast<DWORD>(value.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  HKEY key_ = nullptr;
  std::optional<std::pair<DWORD, std::wstring>> old_;
  bool moved_ = false;
};

TEST_F(WindowsNamesTest, APlayerFolderWithAnUmlautGetsTheDataCopyAndItsSounds) {
  const fs::path appData = dir / fs::path(L"Users") / fs::path(L"J\u00FCrgen \u0416ukov") / "AppData";
  fs::create_directories(appData);
  const fs::path script = dir / "steps.txt";
  testing::WriteFile(dir, "steps.txt", kFirstSteps);
  const fs::path sound = dir / "steps.wav";
  testing::ProgramResult result;
  {
    MovedAppData moved(appData);
    ASSERT_TRUE(moved.moved());
    // No --data: the data beside the program, copied to the player's folder and played there.
    result = testing::RunProgram(dir, {"--script", Utf8Of(script), "--seed", "3", "--max-frames", "200",
                                       "--audio-out", Utf8Of(sound), "--dump", Utf8Of(dir / "dump.json")});
  }
  ASSERT_EQ(result.status, 0) << result.err;
  const fs::path copy = appData / "Runeward" / "data";
  EXPECT_TRUE(fs::exists(copy / "global.dat")) << result.err;
  EXPECT_NE(result.err.find(Utf8Of(copy)), std::string::npos) << "the copy is named whole: " << result.err;
  EXPECT_EQ(result.err.find("missing"), std::string::npos) << result.err;
  EXPECT_TRUE(HasSound(ReadFile(sound))) << "the steps are heard";
  auto state = nlohmann::json::parse(ReadFile(dir / "dump.json"));
  EXPECT_EQ(state["state"]["campaignDir"], "tutorial") << result.err;
}

// The tools, on a data folder and files whose names have an umlaut and a Cyrillic letter.
TEST_F(WindowsNamesTest, TheToolsReadCheckAndWriteSuchNames) {
  const fs::path game = dir / fs::path(L"Spiele \u00DC") / fs::path(L"Daten \u0416");
  fs::create_directories(game.parent_path());
  fs::rename(data, game);

  auto check = testing::RunProgramFile(RUNEWARD_CHECK_BINARY, dir, {Utf8Of(game)});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("data directory is fine"), std::string::npos) << check.out << check.err;
  const fs::path map = game / fs::path(L"Karte \u00E4.dat");
  fs::copy_file(game / "custom" / "arena.dat", map);
  check = testing::RunProgramFile(RUNEWARD_CHECK_BINARY, dir, {Utf8Of(map)});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("map is fine"), std::string::npos) << check.out << check.err;
  check = testing::RunProgramFile(RUNEWARD_CHECK_BINARY, dir, {Utf8Of(game / fs::path(L"fehlt \u00DC"))});
  EXPECT_EQ(check.status, 2);
  EXPECT_NE(check.err.find("fehlt \xC3\x9C"), std::string::npos) << "named whole: " << check.err;

  const fs::path tileset = game / "tutorial" / "dungeon.bsp";
  auto info = testing::RunProgramFile(RUNEWARD_IMAGE_BINARY, dir, {"--info", Utf8Of(tileset)});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find(Utf8Of(tileset) + ": 320x200 pixels"), std::string::npos) << info.out << info.err;
  const fs::path png = dir / fs::path(L"Bilder \u0416") / fs::path(L"Kachel \u00FC.png");
  const fs::path back = dir / fs::path(L"Bilder \u0416") / fs::path(L"zur\u00FCck.bsp");
  fs::create_directories(png.parent_path());
  auto toPng = testing::RunProgramFile(
      RUNEWARD_IMAGE_BINARY, dir, {"--palette", Utf8Of(game / "grandpal.pal"), Utf8Of(tileset), Utf8Of(png)});
  EXPECT_EQ(toPng.status, 0) << toPng.err;
  auto toBsp = testing::RunProgramFile(RUNEWARD_IMAGE_BINARY, dir, {Utf8Of(png), Utf8Of(back)});
  EXPECT_EQ(toBsp.status, 0) << toBsp.err;
  const fs::path again = png.parent_path() / fs::path(L"noch einmal \u00DF.png");
  auto toPngAgain = testing::RunProgramFile(
      RUNEWARD_IMAGE_BINARY, dir, {"--palette", Utf8Of(game / "grandpal.pal"), Utf8Of(back), Utf8Of(again)});
  EXPECT_EQ(toPngAgain.status, 0) << toPngAgain.err;
  EXPECT_FALSE(ReadFile(png).empty());
  EXPECT_TRUE(ReadFile(again) == ReadFile(png)) << "the picture comes back as it was";
}

}  // namespace
}  // namespace runeward
