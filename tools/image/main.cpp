// runeward-image: converts between the game's image files (.bsp) and PNG, and makes
// image files of 8-bit BMP pictures.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/bsp_file.h"
#include "image/palette_file.h"
#include "image/png_file.h"
#include "program/program_start.h"
#include "platform/utf8_path.h"
#include "program/utf8_validators.h"

namespace {

namespace fs = std::filesystem;
using namespace runeward::image;

// The installed data as it lies beside this program: a package installs under another
// prefix than the one the build was configured with.
fs::path DataBesideThisProgram() {
  // This link names the running program on Linux. Where it cannot be read, the empty path goes
  // into the fallback list, and FindPalette treats that as the current directory.
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return (self.parent_path() / RUNEWARD_DATA_FROM_BINDIR).lexically_normal();
}

// Lower-cases ASCII letters only, so "PIC.BMP" counts as ".bmp" whatever the locale. The dot stays
// part of the result.
std::string Extension(const fs::path& path) {
  std::string extension = runeward::Utf8Of(path.extension());
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// Filled by CLI11 while main parses the command line, then read by Run. An empty string means that
// the option was not given.
struct Options {
  std::string input;
  std::string output;
  std::string palette;
  std::string crop;
  int zoom = 1;
  bool transparent = false;
  bool info = false;
};

// Picks a reader by the extension of INPUT, then crops, zooms and picks a writer by the extension
// of OUTPUT. Failures leave as exceptions, which main turns into exit code 1.
int Run(const Options& o) {
  const fs::path input = runeward::PathFromUtf8(o.input);
  const std::string from = Extension(input);
  std::optional<Palette> palette;
  // Looks the palette up on first use and keeps it. A conversion that needs no colours, such as
  // .bsp to .bsp, therefore works without any palette file.
  auto thePalette = [&]() -> const Palette& {
    if (!palette) {
      palette = ReadPalette(FindPalette(runeward::PathFromUtf8(o.palette), input, {RUNEWARD_BUILD_DATA,
                                                           RUNEWARD_INSTALLED_DATA,
                                                           DataBesideThisProgram()}));
    }
    return *palette;
  };

  IndexedImage image;
  std::string kind;
  if (from == ".bsp") {
    image = ReadBsp(input);
    kind = image.width == 320 && image.height == 200 ? "a whole screen" : "a single block";
  } else if (from == ".png") {
    if (IsIndexedPng(input)) {
      // The indices of such a PNG are kept as they are, so a blank palette will do and no palette
      // file is searched for.
      image = ReadPng(input, Palette{});
      kind = "an indexed PNG";
    } else {
      image = ReadPng(input, thePalette());
      kind = "a PNG, mapped to the palette's nearest colours";
    }
  } else if (from == ".bmp") {
    BmpPicture bmp = ReadBmp(input);
    image = std::move(bmp.image);
    kind = "an 8-bit BMP";
    // The indices go into the .bsp unchanged, so differing colours only earn a note. Just the
    // entries the BMP holds are compared: 16 colours mean 48 values. The cheap tests come first
    // because thePalette() may have to find and load a file, and throws if there is none.
    if (!o.info && Extension(o.output) == ".bsp" &&
        std::equal(bmp.colours.begin(), bmp.colours.begin() + 3 * bmp.colourCount,
                   thePalette().begin()) == false) {
      std::cerr << "runeward-image: note: " << runeward::Utf8Of(input)
                << " has colours of its own; the game shows its indices in the palette's "
                   "colours\n";
    }
  } else {
    throw std::runtime_error(runeward::Utf8Of(input) + ": a .bsp, .png or .bmp file was expected");
  }

  // Returns before OUTPUT is looked at, since main lets it be empty with --info.
  if (o.info) {
    std::cout << runeward::Utf8Of(input) << ": " << image.width << "x" << image.height << " pixels, "
              << kind << "\n";
    return 0;
  }
  try {
    if (!o.crop.empty()) {
      int x = 0, y = 0, w = 0, h = 0;
      char end = 0;
      // The trailing %c catches leftover text: "1,2,3,4" fills four fields and passes, "1,2,3,4x"
      // fills five and "1,2,3" three, and both are refused.
      if (std::sscanf(o.crop.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4) {
        throw std::runtime_error("--crop takes X,Y,W,H, not '" + o.crop + "'");
      }
      image = Crop(image, x, y, w, h);
    }
  } catch (const std::invalid_argument& e) {
    // Crop does not know the file, so its message gets the name here. The runtime_error for a
    // malformed --crop is not an invalid_argument and passes this handler by.
    throw std::runtime_error(runeward::Utf8Of(input) + ": " + e.what());
  }
  // Zooming after the crop keeps X,Y,W,H in pixels of the source: a crop of 8x8 with a zoom of 8
  // gives 64x64.
  image = Zoom(image, o.zoom);

  const fs::path output = runeward::PathFromUtf8(o.output);
  const std::string to = Extension(output);
  if (to == ".png") {
    WritePng(output, image, thePalette(), o.transparent);
  } else if (to == ".bsp") {
    WriteBsp(output, image);
  } else {
    throw std::runtime_error(runeward::Utf8Of(output) + ": the output is a .png or a .bsp file");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Converts the game's image files (.bsp) to PNG and back, and 8-bit BMP "
               "pictures to image files.",
               "runeward-image"};
  // The same options on every system: on Windows CLI11 would also take "/name" as one.
  app.allow_windows_style_options(false);
  app.add_option("INPUT", o.input, "a .bsp, .png or .bmp file")->required();
  app.add_option("OUTPUT", o.output, "a .png or .bsp file");
  app.add_option("--palette", o.palette,
                 "the palette file (768 bytes of 6-bit colours); default: grandpal.pal in "
                 "the current directory, beside INPUT, above it, or the game's own")
      ->type_name("FILE")
      ->check(runeward::kExistingFile);
  app.add_option("--crop", o.crop, "convert only the part of W by H pixels at X, Y")
      ->type_name("X,Y,W,H");
  app.add_option("--zoom", o.zoom, "make every pixel N times as wide and high")
      ->type_name("N")
      ->check(CLI::Range(1, 64));
  app.add_flag("--transparent", o.transparent,
               "in a PNG, make colour 0 see-through, as it is in the game's sprites");
  app.add_flag("--info", o.info, "only tell the size and kind of INPUT");
  app.footer(R"(
Examples:
  runeward-image tutorial/dungeon.bsp dungeon.png      a tileset to paint in
  runeward-image dungeon.png tutorial/dungeon.bsp      and back into the game
  runeward-image picture.bmp tutorial/won.bsp          an 8-bit BMP as an image file
  runeward-image --crop 9,9,8,8 --zoom 8 --transparent tutorial/dungeon.bsp hero.png
A 320x200 picture becomes a whole-screen image file (tilesets, backgrounds, pictures);
any other size a single block. An indexed PNG keeps its colour indices; other PNGs take
the nearest colours of the palette, and index 0 where they are see-through.)");
  // CLI11 gets its arguments from this object instead of the raw argv, as Run takes the option
  // strings to be UTF-8.
  runeward::Utf8CommandLine commandLine(argc, argv);
  try {
    app.parse(commandLine.argc(), commandLine.argv());
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as a ParseError too. exit() prints the text and returns 0 for it, while
    // a real mistake becomes 2 whatever code CLI11 gives it.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // OUTPUT cannot be marked as required in CLI11, because --info does without it, so a missing one
  // is caught here with the same exit code 2.
  if (!o.info && o.output.empty()) {
    std::cerr << "runeward-image: OUTPUT is required (or --info)\n";
    return 2;
  }
  try {
    return Run(o);
  } catch (const std::exception& e) {
    std::cerr << "runeward-image: " << e.what() << "\n";
    return 1;
  }
}
