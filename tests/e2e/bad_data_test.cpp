// Broken data directories, played through the whole game in this process. Each case
// starts from a small, complete data directory that plays from the intro through a
// campaign (a won map, a lost one, the high-score table) or a custom map, breaks one
// thing in it, and checks that the run ends as an error whose message names the file
// and what is wrong, without a crash or a hang, and that every file is as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "state/game.h"
#include "flow/run_game.h"
#include "graphics/keyboard.h"
#include "hosts/headless/headless_host.h"
#include "program/input_script.h"
#include "platform/program_exit.h"
#include "support/picture_files.h"
#include "support/play_field.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using testing::BmpFile;
using testing::BspFile;
using testing::Picture;
using testing::ScreenFile;

// --- The valid data directory ------------------------------------------------------

// 15 rows of 30 cells: the given first row, the rest floor.
std::string MapFile(const std::string& firstRow) {
  std::string text = firstRow + std::string(30 - firstRow.size(), ' ') + "\r\n";
  for (int y = 1; y < 15; ++y) text += std::string(30, ' ') + "\r\n";
  return text;
}

// Ten entries, all above the 100 points of a won map, so that the table is only shown.
std::string HighScoreFile() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "PLAYER" + std::to_string(i) + " \r\n " + std::to_string(1100 - 100 * i) + " \r\n";
  return text;
}

const char* kLocalDat =
    "[MAP1]\r\n"
    "filename, map1\r\n"
    "tileset, tiles\r\n"
    "objective, killer\r\n"
    "screen-won, won\r\n"
    "screen-lost, lost\r\n"
    "map-picture, pic\r\n"
    "orc-ghost, 1\r\n"
    "[/MAP1]\r\n"
    "\r\n"
    "[MAP2]\r\n"
    "filename, map2\r\n"
    "[/MAP2]\r\n";

// Relative paths (with '/') and contents of the valid directory.
std::map<std::string, std::string> ValidFiles() {
  std::string font;
  for (int i = 0; i < 600; ++i) font += static_cast<char>(0x11 * (i % 7));
  std::string palette;
  for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
  Picture pen(8, 6, 9);
  return {
      {"global.dat", "camp, The Campaign\r\n"},
      {"font.fnt", font},
      {"grandpal.pal", palette},
      {"quintavo.bsp", ScreenFile(1)},
      {"logo2.bsp", ScreenFile(2)},
      {"gfxlogo.bsp", ScreenFile(3)},
      {"selector.bsp", ScreenFile(4)},
      {"pen.bsp", BspFile(pen)},
      {"custom.bsp", ScreenFile(5)},
      {"custom/custom.txt", "map1\r\n--------\r\ntiles\r\n--------\r\n"},
      // A custom map: the hero beside a hazard; waiting wins it, a step right loses it.
      {"custom/map1.dat", MapFile("*f")},
      {"custom/tiles.bsp", ScreenFile(6)},
      {"custom/gui.bsp", ScreenFile(7)},
      {"custom/winner1.bsp", ScreenFile(8)},
      {"custom/loser1.bsp", ScreenFile(9)},
      // The campaign: map 1 is won by waiting (no monsters, "killer"); map 2 is lost by a
      // step onto a hazard and then left.
      {"camp/local.dat", kLocalDat},
      {"camp/map1.dat", MapFile("*")},
      {"camp/map2.dat", MapFile("*f")},
      {"camp/tiles.bsp", ScreenFile(10)},
      {"camp/gui.bsp", ScreenFile(11)},
      {"camp/won.bsp", ScreenFile(12)},
      {"camp/lost.bsp", ScreenFile(13)},
      {"camp/pic.bmp", BmpFile(Picture(16, 8, 14))},
      {"camp/highscr.bsp", ScreenFile(15)},
      {"camp/high.txt", HighScoreFile()},
  };
}

// --- Playing -----------------------------------------------------------------------

// From the start to the selector.
const std::string kToSelector =
    "idle\ntap Enter\n"  // the first picture
    "idle\ntap Enter\n"  // the logo
    "frames 2\n";

// The first campaign: map 1 won, map 2 lost, played again and left, the table seen,
// and Escape in the selector.
const std::string kCampaignRoute = kToSelector +
    "tap Enter\nframes 2\n"
    "tap Period\n"            // a turn: no monster is left, so map 1 is won
    "idle\ntap Enter\n"       // map 2 is ready
    "frames 2\ntap Right\n"   // onto the hazard: lost
    "idle\ntap Enter\n"       // map 2 again
    "frames 2\ntap Esc\n"     // left
    "idle\ntap Enter\n"       // the high-score table
    "frames 2\npress Esc\nframes 2\n";

// A custom map lost, then played again and won, and Escape in the selector.
const std::string kCustomRoute = kToSelector +
    "tap C\nframes 2\ntap Enter\nframes 2\n"
    "tap Right\nframes 100\n"  // lost; back in the selector
    "tap C\nframes 2\ntap Enter\nframes 2\n"
    "tap Period\nframes 100\n"  // won
    "frames 2\npress Esc\nframes 2\n";

enum class Route { kCampaign, kCustom };

struct Outcome {
  std::string exit;                    // "error-screen", "file-error", "fatal-stop", ...
  std::optional<std::string> message;  // the error screen's text or "name: path"
  int64_t frames = 0;
};

Outcome Play(const fs::path& dir, Route route) {
  const std::string& script = route == Route::kCampaign ? kCampaignRoute : kCustomRoute;
  HeadlessHost host(std::make_unique<ScriptRunner>(ParseScript(script)));
  // A safety net: every route ends long before this.
  host.maxFrames = 20000;
  auto game = std::make_unique<Game>(host, dir);
  Game& g = *game;
  g.fixedSeed = 1;
  Outcome outcome;
  try {
    RunGame(g, "");
    outcome.exit = "returned";
  } catch (const ProgramExit& e) {
    if (g.errorMessage) {
      outcome.exit = "error-screen";
      outcome.message = g.errorMessage;
    } else {
      outcome.exit = e.reason == ExitReason::kFatalStop    ? "fatal-stop"
                     : e.reason == ExitReason::kScriptEnd  ? "script-end"
                     : e.reason == ExitReason::kFrameLimit ? "frame-limit"
                                                           : "program-end";
    }
  } catch (const FileError& e) {
    outcome.exit = "file-error";
    outcome.message = e.what();
  }
  RemoveKeyboardHook(g);
  g.files.CloseAll();
  outcome.frames = host.framesShown;
  return outcome;
}

// Every file below dir but the one the game writes as it goes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = entry.path().lexically_relative(dir).generic_string();
    if (relative == "tempscrn.bsp") continue;
    files[relative] = testing::ReadFile(entry.path());
  }
  return files;
}

struct DataDirTest : ::testing::Test {
  fs::path dir = testing::MakeTempDataDir();

  void SetUp() override {
    for (const auto& [path, bytes] : ValidFiles()) testing::WriteFile(dir, path, bytes);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void Write(const std::string& path, const std::string& bytes) { testing::WriteFile(dir, path, bytes); }
};

TEST_F(DataDirTest, TheValidDirectoryPlaysBothRoutesToTheEnd) {
  for (Route route : {Route::kCampaign, Route::kCustom}) {
    const auto before = Snapshot(dir);
    const Outcome outcome = Play(dir, route);
    EXPECT_EQ(outcome.exit, "fatal-stop") << outcome.message.value_or("");
    EXPECT_EQ(outcome.message, std::nullopt);
    EXPECT_EQ(Snapshot(dir), before);
  }
}

// --- The broken directories --------------------------------------------------------

std::string Cut(const std::string& bytes, size_t keep) { return bytes.substr(0, keep); }

// An image file whose length field says `length`, whatever it holds.
std::string WithLength(std::string bsp, int length) {
  bsp[5] = static_cast<char>(length & 0xFF);
  bsp[6] = static_cast<char>(length >> 8);
  return bsp;
}

// A BMP whose header claims a picture far larger than its pixel rows: 4096 x 2048.
std::string LyingBmp() {
  std::string bmp = BmpFile(Picture(16, 8, 14));
  std::string size;
  testing::PutLong(size, 4096);
  testing::PutLong(size, 2048);
  return bmp.replace(18, 8, size);
}

struct BadCase {
  const char* name;
  Route route;
  std::function<void(DataDirTest&)> breakIt;
  std::vector<std::string> expected;  // parts of the message
};

std::function<void(DataDirTest&)> Remove(const std::string& path) {
  return [path](DataDirTest& t) { fs::remove(t.dir / path); };
}
std::function<void(DataDirTest&)> Replace(const std::string& path, std::string bytes) {
  return [path, bytes](DataDirTest& t) { t.Write(path, bytes); };
}
// The valid file cut to its first `keep` bytes.
std::function<void(DataDirTest&)> Truncate(const std::string& path, size_t keep) {
  return [path, keep](DataDirTest& t) { t.Write(path, Cut(ValidFiles().at(path), keep)); };
}
// The valid file with one piece of text put in place of another.
std::function<void(DataDirTest&)> Edit(const std::string& path, std::string from, std::string to) {
  return [path, from, to](DataDirTest& t) {
    std::string text = ValidFiles().at(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    t.Write(path, text.replace(at, from.size(), to));
  };
}

std::string Campaigns(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) list += "camp, Campaign " + std::to_string(i) + "\r\n";
  return list;
}

std::string MonsterRow(int n) { return "*" + std::string(n, 'p'); }

const char* kNotFound = "File not found";
const char* kPastEnd = "Input past end of file";
const char* kPathNotFound = "Path not found";
const char* kOutOfRange = "Subscript out of range";

class BadDataDir : public DataDirTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadDataDir, EndsAsAnErrorNamingTheFileAndChangesNoFile) {
  const BadCase& c = GetParam();
  c.breakIt(*this);
  const auto before = Snapshot(dir);

  const Outcome outcome = Play(dir, c.route);

  EXPECT_TRUE(outcome.exit == "file-error" || outcome.exit == "error-screen")
      << "ended as " << outcome.exit << " after " << outcome.frames << " frames";
  ASSERT_TRUE(outcome.message.has_value());
  for (const std::string& part : c.expected) {
    EXPECT_NE(outcome.message->find(part), std::string::npos)
        << "'" << part << "' is not in '" << *outcome.message << "'";
  }
  EXPECT_EQ(Snapshot(dir), before) << "a file was changed, added or removed";
}

std::vector<BadCase> Cases() {
  std::vector<BadCase> cases = {
      // Files that are missing, empty or cut short, of every kind.
      {"MissingCampaignList", Route::kCampaign, Remove("global.dat"), {kNotFound, "global.dat"}},
      {"EmptyCampaignList", Route::kCampaign, Replace("global.dat", ""), {kPastEnd, "global.dat"}},
      {"CampaignListWithoutTitle", Route::kCampaign, Truncate("global.dat", 4), {kPastEnd, "global.dat"}},
      {"MissingFont", Route::kCampaign, Remove("font.fnt"), {kNotFound, "font.fnt"}},
      {"EmptyFont", Route::kCampaign, Replace("font.fnt", ""), {kPastEnd, "font.fnt"}},
      {"TruncatedFont", Route::kCampaign, Truncate("font.fnt", 300), {kPastEnd, "font.fnt"}},
      {"MissingPalette", Route::kCampaign, Remove("grandpal.pal"), {kNotFound, "grandpal.pal"}},
      {"EmptyPalette", Route::kCampaign, Replace("grandpal.pal", ""), {kPastEnd, "grandpal.pal"}},
      {"TruncatedPalette", Route::kCampaign, Truncate("grandpal.pal", 767), {kPastEnd, "grandpal.pal"}},
      {"MissingIntroPicture", Route::kCampaign, Remove("quintavo.bsp"), {kNotFound, "quintavo.bsp"}},
      {"EmptyIntroPicture", Route::kCampaign, Replace("quintavo.bsp", ""), {kPastEnd, "quintavo.bsp"}},
      {"TruncatedIntroPicture", Route::kCampaign, Truncate("quintavo.bsp", 30000), {kPastEnd, "quintavo.bsp"}},
      {"MissingLogos", Route::kCampaign,
       [](DataDirTest& t) {
         fs::remove(t.dir / "logo2.bsp");
         fs::remove(t.dir / "gfxlogo.bsp");
       },
       {kNotFound, "logo"}},
      {"MissingSelector", Route::kCampaign, Remove("selector.bsp"), {kNotFound, "selector.bsp"}},
      {"TruncatedSelector", Route::kCampaign, Truncate("selector.bsp", 6), {kPastEnd, "selector.bsp"}},
      {"MissingPen", Route::kCampaign, Remove("pen.bsp"), {kNotFound, "pen.bsp"}},
      {"EmptyPen", Route::kCampaign, Replace("pen.bsp", ""), {kPastEnd, "pen.bsp"}},
      {"MissingScript", Route::kCampaign, Remove("camp/local.dat"), {kNotFound, "camp\\local.dat"}},
      {"EmptyScript", Route::kCampaign, Replace("camp/local.dat", ""), {kPastEnd, "camp\\local.dat"}},
      {"ScriptSectionWithoutItsEnd", Route::kCampaign, Truncate("camp/local.dat", 60),
       {kPastEnd, "camp\\local.dat"}},
      {"MissingMap", Route::kCampaign, Remove("camp/map1.dat"), {"map1.dat", "missing"}},
      {"EmptyMap", Route::kCampaign, Replace("camp/map1.dat", ""), {"map1.dat", "missing"}},
      {"TruncatedMap", Route::kCampaign, Truncate("camp/map1.dat", 100), {kPastEnd, "camp\\map1.dat"}},
      {"MissingTileset", Route::kCampaign, Remove("camp/tiles.bsp"), {"Tileset", "tiles", "missing"}},
      {"EmptyTileset", Route::kCampaign, Replace("camp/tiles.bsp", ""), {"Tileset", "tiles", "missing"}},
      {"TruncatedTileset", Route::kCampaign, Truncate("camp/tiles.bsp", 5000), {kPastEnd, "camp\\tiles.bsp"}},
      {"MissingFrame", Route::kCampaign, Remove("camp/gui.bsp"), {kNotFound, "camp\\gui.bsp"}},
      {"TruncatedFrame", Route::kCampaign, Truncate("camp/gui.bsp", 64010), {kPastEnd, "camp\\gui.bsp"}},
      {"MissingMapPicture", Route::kCampaign, Remove("camp/pic.bmp"), {kNotFound, "camp\\pic.bmp"}},
      {"EmptyMapPicture", Route::kCampaign, Replace("camp/pic.bmp", ""), {kPastEnd, "camp\\pic.bmp"}},
      {"TruncatedMapPicture", Route::kCampaign, Truncate("camp/pic.bmp", 1100), {kPastEnd, "camp\\pic.bmp"}},
      {"MissingWonPicture", Route::kCampaign, Remove("camp/won.bsp"), {kNotFound, "camp\\won.bsp"}},
      {"TruncatedWonPicture", Route::kCampaign, Truncate("camp/won.bsp", 7), {kPastEnd, "camp\\won.bsp"}},
      {"MissingLostPicture", Route::kCampaign, Remove("camp/lost.bsp"), {kNotFound, "camp\\lost.bsp"}},
      {"MissingSecondMap", Route::kCampaign, Remove("camp/map2.dat"), {"map2.dat", "missing"}},
      {"MissingHighScorePicture", Route::kCampaign, Remove("camp/highscr.bsp"),
       {kNotFound, "camp\\highscr.bsp"}},
      {"MissingHighScores", Route::kCampaign, Remove("camp/high.txt"), {kNotFound, "camp\\high.txt"}},
      {"EmptyHighScores", Route::kCampaign, Replace("camp/high.txt", ""), {kPastEnd, "camp\\high.txt"}},
      {"TruncatedHighScores", Route::kCampaign, Truncate("camp/high.txt", 70), {kPastEnd, "camp\\high.txt"}},
      {"MissingCustomPicture", Route::kCustom, Remove("custom.bsp"), {kNotFound, "custom.bsp"}},
      {"MissingCustomList", Route::kCustom, Remove("custom/custom.txt"), {kNotFound, "custom\\custom.txt"}},
      {"EmptyCustomList", Route::kCustom, Replace("custom/custom.txt", ""), {kPastEnd, "custom\\custom.txt"}},
      {"CustomListWithoutSeparator", Route::kCustom, Replace("custom/custom.txt", "map1\r\ntiles\r\n"),
       {kPastEnd, "custom\\custom.txt"}},
      {"MissingCustomMap", Route::kCustom, Remove("custom/map1.dat"), {"map1", "missing"}},
      {"MissingCustomTileset", Route::kCustom, Remove("custom/tiles.bsp"), {"Tileset", "tiles", "missing"}},
      {"MissingCustomFrame", Route::kCustom, Remove("custom/gui.bsp"), {kNotFound, "custom\\gui.bsp"}},
      {"MissingCustomLostPicture", Route::kCustom, Remove("custom/loser1.bsp"),
       {kNotFound, "custom\\loser1.bsp"}},
      {"MissingCustomWonPicture", Route::kCustom, Remove("custom/winner1.bsp"),
       {kNotFound, "custom\\winner1.bsp"}},

      // Headers that lie about sizes.
      {"ImageLongerThanItsFile", Route::kCampaign,
       Replace("pen.bsp", WithLength(BspFile(Picture(8, 6, 9)), 1000)), {kPastEnd, "pen.bsp"}},
      {"ImageLongerThanItsArray", Route::kCampaign,
       Replace("pen.bsp", BspFile(Picture(100, 100, 9))), {kOutOfRange, "pen.bsp"}},
      {"TilesetLongerThanTheBuffer", Route::kCampaign,
       Replace("camp/tiles.bsp", WithLength(ScreenFile(10), 65535) + std::string(2000, 'x')),
       {kOutOfRange, "camp\\tiles.bsp"}},
      {"BmpLargerThanItsPixels", Route::kCampaign, Replace("camp/pic.bmp", LyingBmp()),
       {kPastEnd, "camp\\pic.bmp"}},

      // Numbers.
      {"NonNumericSetting", Route::kCampaign, Edit("camp/local.dat", "orc-ghost, 1", "orc-ghost, one"),
       {"Type mismatch", "camp\\local.dat"}},
      {"OutOfRangeSetting", Route::kCampaign, Edit("camp/local.dat", "orc-ghost, 1", "orc-ghost, 40000"),
       {"Overflow", "camp\\local.dat"}},
      {"NonNumericHighScore", Route::kCampaign, Edit("camp/high.txt", " 700 ", " seven "),
       {"Type mismatch", "camp\\high.txt"}},
      {"OutOfRangeHighScore", Route::kCampaign, Edit("camp/high.txt", " 700 ", " 99999 "),
       {"Overflow", "camp\\high.txt"}},

      // Tables that overflow.
      {"TwentyOneMonsters", Route::kCampaign, Replace("camp/map1.dat", MapFile(MonsterRow(21))),
       {kOutOfRange, "camp\\map1.dat"}},
      {"SixtyCampaigns", Route::kCampaign, Replace("global.dat", Campaigns(60)), {kOutOfRange, "global.dat"}},

      // Names that leave the data directory.
      {"CampaignDirectoryAboveTheData", Route::kCampaign, Replace("global.dat", "..\\camp, Up\r\n"),
       {kPathNotFound, "..\\camp\\local.dat"}},
      {"CampaignDirectoryFromTheRoot", Route::kCampaign, Replace("global.dat", "\\camp, Root\r\n"),
       {kPathNotFound, "\\camp\\local.dat"}},
      {"CampaignDirectoryOnADrive", Route::kCampaign, Replace("global.dat", "c:camp, Drive\r\n"),
       {kPathNotFound, "c:camp\\local.dat"}},
      {"MapAboveTheData", Route::kCampaign, Edit("camp/local.dat", "filename, map1", "filename, ..\\..\\map1"),
       {kPathNotFound, "..\\..\\map1"}},
      {"TilesetFromTheRoot", Route::kCampaign, Edit("camp/local.dat", "tileset, tiles", "tileset, \\tiles"),
       {kPathNotFound, "camp\\\\tiles"}},
      {"PictureOnADrive", Route::kCampaign, Edit("camp/local.dat", "screen-won, won", "screen-won, C:\\won"),
       {kPathNotFound, "C:\\won"}},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDataDir, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
