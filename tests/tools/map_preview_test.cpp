// The pictures the data builder draws of every map as it looks at its start, and of the
// menus: a picture for each map of each campaign and of the custom list, each cell drawn
// with the tile the game shows for it, the figures as the map's settings make them look,
// night, rain and the map picture; a map whose file is missing is left out and named.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "campaign/campaign_files.h"
#include "databuild/map_preview.h"
#include "databuild/palette.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/map_grid.h"
#include "support/test_game.h"

namespace runeward::databuild {
namespace {

namespace fs = std::filesystem;
using runeward::testing::ReadFile;
using runeward::testing::WriteFile;

// The pixels of a picture the preview wrote, as colour numbers: the test's palette gives
// colour i the red i / 64 and the green i % 64, so each colour reads back as itself.
struct Picture {
  int width = 0, height = 0;
  std::vector<int> colours;
  int At(int x, int y) const { return colours[y * width + x]; }
};

std::string EncodedPalette() {
  std::string pal(768, '\0');
  for (int i = 0; i < 256; ++i) {
    pal[3 * i] = static_cast<char>(i / 64);
    pal[3 * i + 1] = static_cast<char>(i % 64);
  }
  return pal;
}

Picture ReadPicture(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const int red = (rgb[i] * 63 + 127) / 255, green = (rgb[i + 1] * 63 + 127) / 255;
    p.colours.push_back(red * 64 + green);
  }
  return p;
}

// A screen image of one colour: the game's 11-byte header, then 320x200 pixels.
std::string Screen(int colour) { return std::string(11, '\0') + std::string(64000, static_cast<char>(colour)); }

// The test's tileset: every tile filled with a colour of its own, shades 4..11 of the
// ramps from 1 on, so that night, lighter figures and blending stay within the ramp.
int TileColour(int tile) { return 16 * (tile / 8 + 1) + 4 + tile % 8; }
std::string TileSheet() {
  std::string sheet = Screen(0);
  for (int tile = 0; tile < 70; ++tile) {
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i)
        sheet[11 + (9 * (tile / 35) + j) * 320 + 9 * (tile % 35) + i] = static_cast<char>(TileColour(tile));
  }
  return sheet;
}

// A BMP of 8 bits a pixel in one colour, rows bottom up, as a map picture.
std::string Bmp(int width, int height, int colour) {
  std::string b(1078, '\0');
  auto dword = [&](size_t at, int v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  dword(10, 1078);
  dword(14, 40);
  dword(18, width);
  dword(22, height);
  return b + std::string(static_cast<size_t>(width * height), static_cast<char>(colour));
}

struct Cell {
  int x, y;
  char code;
};
// Floor everywhere but the cells given, and walls at the ends of the rows (a row that
// starts with floor loses its blanks when read).
std::string MapFile(const std::vector<Cell>& cells) {
  std::vector<std::string> rows(kMapHeight, "w" + std::string(kMapWidth - 2, ' ') + "w");
  for (const Cell& c : cells) rows[c.y][c.x] = c.code;
  std::string text;
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

const std::vector<Cell> kCells = {
    {0, 0, 'w'},                                // a wall
    {2, 0, 't'}, {2, 1, 't'}, {2, 2, 't'},      // a column of trees: top, middle, bottom
    {4, 0, 't'},                                // a tree alone
    {4, 7, 'w'}, {5, 7, 'd'}, {6, 7, 'w'},      // a door between walls
    {10, 7, 'd'},                               // a door by the floor
    {12, 3, '!'}, {13, 3, '!'}, {14, 3, '!'},   // barriers, each a frame further
    {1, 10, '*'}, {3, 10, 'p'}, {5, 10, 'c'},   // the hero, an orc, a troll
    {8, 12, 'k'},                               // a key
};

// The bundled data with a campaign of the test's own first in the list, and the test's
// palette; the previews are drawn once for all the tests, which only read them.
class MapPreviewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = runeward::testing::MakeTempDataDir();
    data = dir / "data";
    out = dir / "out";
    fs::copy(RUNEWARD_BUILD_DATA, data, fs::copy_options::recursive);
    WriteFile(data, "grandpal.pal", EncodedPalette());
    const fs::path own = data / "preview";
    WriteFile(own, "gui.bsp", Screen(0));
    WriteFile(own, "sheet.bsp", TileSheet());
    WriteFile(own, "winner.bsp", Screen(40));
    WriteFile(own, "loser.bsp", Screen(56));
    WriteFile(own, "pic.bmp", Bmp(240, 120, 200));
    for (const char* name : {"day", "night", "rain", "picture"}) WriteFile(own, std::string(name) + ".dat", MapFile(kCells));
    WriteFile(own, "local.dat",
              "[MAP1]\r\nfilename, day\r\ntileset, sheet\r\nobjective, killer\r\nscreen-won, winner\r\n"
              "screen-lost, loser\r\norc-lighten-up, 2\r\ntroll-ghost, 2\r\n[/MAP1]\r\n"
              "[MAP2]\r\nfilename, night\r\nnight\r\norc-ghost, 1\r\n[/MAP2]\r\n"
              "[MAP3]\r\nfilename, rain\r\nnight\r\norc-ghost, 1\r\nrainy, 1\r\n[/MAP3]\r\n"
              "[MAP4]\r\nfilename, gone\r\n[/MAP4]\r\n"
              "[MAP5]\r\nfilename, picture\r\nmap-picture, pic\r\n[/MAP5]\r\n");
    WriteFile(data, "global.dat", "preview, Previews\r\n" + ReadFile(data / "global.dat"));
    ::testing::internal::CaptureStderr();
    PreviewMaps(data, out, 1);
    errors = ::testing::internal::GetCapturedStderr();
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static Picture Map(const std::string& name) { return ReadPicture(out / "maps" / (name + ".png")); }
  static int At(const Picture& p, int x, int y) { return p.At(CellLeft(x), CellTop(y)); }

  static inline fs::path dir, data, out;
  static inline std::string errors;
};

TEST_F(MapPreviewTest, EachCellShowsTheTileTheGameDrawsForIt) {
  const Picture day = Map("preview-1-day");
  ASSERT_EQ(day.width, 320);
  ASSERT_EQ(day.height, 200);
  struct Expected {
    int x, y, tile;
    const char* what;
  };
  for (const Expected& e : std::vector<Expected>{
           {0, 0, 3, "wall"},        {2, 0, 15, "top tree"},     {2, 1, 17, "middle tree"},
           {2, 2, 16, "bottom tree"}, {4, 0, 1, "lone tree"},     {5, 7, 6, "shut door"},
           {10, 7, 7, "open door"},   {12, 3, 19, "barrier 1"},   {13, 3, 20, "barrier 2"},
           {14, 3, 21, "barrier 3"},  {1, 10, 36, "hero"},        {8, 12, 12, "key"},
           {20, 12, 0, "floor"},      {5, 10, 0, "unseen troll"},
       }) {
    EXPECT_EQ(At(day, e.x, e.y), TileColour(e.tile)) << e.what;
  }
  // The orc two shades lighter, as its map says.
  EXPECT_EQ(At(day, 3, 10), ShiftShade(TileColour(48), 2));
  // The objective's banner below the map.
  bool banner = false;
  for (int y = 176; y < 184; ++y)
    for (int x = 0; x < 320; ++x) banner |= day.At(x, y) == 14;
  EXPECT_TRUE(banner);
}

TEST_F(MapPreviewTest, NightDarkensSeeThroughFiguresBlendAndRainFalls) {
  const Picture night = Map("preview-2-night");
  EXPECT_EQ(At(night, 0, 0), ShiftShade(TileColour(3), -3));
  EXPECT_EQ(At(night, 1, 10), ShiftShade(TileColour(36), -2));  // figures two shades darker
  const int floor = ShiftShade(TileColour(0), -3);
  const int orc = TileColour(48);
  EXPECT_EQ(At(night, 3, 10), ShiftShade(orc / 16 * 16 + orc % 16 / 2 + floor % 16 / 2, -2));
  EXPECT_EQ(At(night, 5, 10), TileColour(60) - 2);  // a troll seen, two shades darker

  // Rain moves a pixel of every cell's fourth row, and nothing else.
  const Picture rain = Map("preview-3-rain");
  int rowsMoved = 0, othersMoved = 0;
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      for (int j = 0; j < kCellPixels; ++j)
        for (int i = -2; i < kCellPixels + 2; ++i) {
          const bool differs = rain.At(CellLeft(x) + i, CellTop(y) + j) != night.At(CellLeft(x) + i, CellTop(y) + j);
          (j == 3 ? rowsMoved : othersMoved) += differs;
        }
    }
  }
  EXPECT_GT(rowsMoved, kMapWidth * kMapHeight / 2);
  EXPECT_EQ(othersMoved, 0);
}

TEST_F(MapPreviewTest, AMapPictureTakesThePlaceOfTheFloor) {
  const Picture p = Map("preview-5-picture");
  EXPECT_EQ(At(p, 20, 12), 200);
  EXPECT_EQ(At(p, 0, 0), TileColour(3));
  EXPECT_EQ(At(p, 8, 12), TileColour(12));
}

TEST_F(MapPreviewTest, TheFirstMapOfAFolderAlsoShowsItsEndsBlendedOverIt) {
  const Picture won = ReadPicture(out / "maps" / "preview-1-day-winner.png");
  const Picture lost = ReadPicture(out / "maps" / "preview-1-day-loser.png");
  const int floor = TileColour(0);
  EXPECT_EQ(At(won, 20, 12), 40 / 16 * 16 + 40 % 16 / 2 + floor % 16 / 2);
  EXPECT_EQ(At(lost, 20, 12), 56 / 16 * 16 + 56 % 16 / 2 + floor % 16 / 2);
  EXPECT_FALSE(fs::exists(out / "maps" / "preview-2-night-winner.png"));
}

TEST_F(MapPreviewTest, AMapWithoutItsFileIsLeftOutAndNamed) {
  EXPECT_FALSE(fs::exists(out / "maps" / "preview-4-gone.png"));
  EXPECT_NE(errors.find("no preview of preview-4-gone: "), std::string::npos) << errors;
  EXPECT_TRUE(fs::exists(out / "maps" / "preview-5-picture.png"));
}

TEST_F(MapPreviewTest, EveryBundledMapAndMenuHasItsPicture) {
  Files files(data);
  std::vector<tools::Finding> ignored;
  for (const tools::CampaignEntry& campaign : tools::ParseCampaignList(files, "global.dat", ignored)) {
    const std::string name = Lower(WithoutTrailingBlanks(campaign.directory));
    EXPECT_EQ(fs::exists(out / "menus" / ("highscr-" + name + ".png")), fs::exists(data / name / "high.txt")) << name;
    if (name == "preview") continue;
    const auto maps = tools::ParseCampaignScript(files, name + "\\local.dat", ignored);
    EXPECT_FALSE(maps.empty()) << name;
    for (const tools::MapSettings& map : maps) {
      const std::string picture = name + "-" + std::to_string(map.mapNumber) + "-" + map.mapFileName + ".png";
      EXPECT_TRUE(fs::exists(out / "maps" / picture)) << picture;
    }
  }
  const auto custom = tools::ParseCustomList(files, "custom\\custom.txt", ignored);
  ASSERT_FALSE(custom.maps.empty());
  for (const auto& map : custom.maps) {
    const std::string name = WithoutTrailingBlanks(map.text);
    if (!fs::exists(data / "custom" / (name + ".dat"))) continue;
    EXPECT_TRUE(fs::exists(out / "maps" / ("custom-" + name + ".png"))) << name;
  }
  for (const char* menu : {"selector.png", "custom.png"}) EXPECT_TRUE(fs::exists(out / "menus" / menu)) << menu;
  // Only the missing map of the test's own campaign had no picture.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

}  // namespace
}  // namespace runeward::databuild
