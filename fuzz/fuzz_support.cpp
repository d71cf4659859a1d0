/*
 * Gives the fuzz targets a data directory of their own, files to fill it with and a headless game
 * to run over it, and aborts the process when a run disturbs what lies beside that directory. A
 * target empties the directory, puts its fuzzed and fixed files there and hands a body to
 * RunOnGame, which runs it and then makes the check. The directory is made once per process, on
 * first use, so files stay from one input to the next until it is reset.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <streambuf>

#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "program/input_script.h"
#include "platform/program_exit.h"

namespace runeward::fuzz {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kOutsideName = "outside.dat";
// A valid map row, so that a path that escaped would find something to read.
constexpr std::string_view kOutsideBytes = "outside of the data directory\r\n";

// The game tells some things on the error stream (the error screen, a converted
// tileset); a fuzz run has no use for them.
class NullBuffer : public std::streambuf {
 protected:
  // Returning the character reports success; EOF would put the stream into a failed state.
  int overflow(int c) override { return c; }
};

struct Place {
  fs::path root;
  fs::path data;

  Place() {
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    root = base / ("runeward-fuzz-" + std::to_string(::getpid()));
    data = root / "data";
    fs::remove_all(root, ec);
    fs::create_directories(data);
    std::ofstream(root / kOutsideName, std::ios::binary) << kOutsideBytes;
    static NullBuffer nothing;
    std::cerr.rdbuf(&nothing);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Get().root, ignored);
    });
  }
  static Place& Get() {
    static Place place;
    return place;
  }
};

// The root may hold just the data directory and the marker file with its first bytes, so a new
// neighbour, a deleted marker and a rewritten one all show.
void CheckNothingOutside() {
  const Place& place = Place::Get();
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(place.root)) {
    names.insert(entry.path().filename().string());
  }
  std::ifstream in(place.root / kOutsideName, std::ios::binary);
  const std::string outside((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (names != std::set<std::string>{"data", std::string(kOutsideName)} || outside != kOutsideBytes) {
    std::fprintf(stderr, "a file outside the data directory was touched\n");
    std::abort();
  }
}

// The width is stored in bits, low byte first: 320 pixels give 2560, the bytes 00 0A. It must fit
// 16 bits, so 8191 pixels is the widest.
std::string Block(int widthPixels, int height, uint8_t fill) {
  std::string block;
  const int bits = 8 * widthPixels;
  block += static_cast<char>(bits & 0xFF);
  block += static_cast<char>(bits >> 8);
  block += static_cast<char>(height & 0xFF);
  block += static_cast<char>(height >> 8);
  block.append(static_cast<size_t>(widthPixels) * height, static_cast<char>(fill));
  return block;
}

}  // namespace

const fs::path& DataDir() { return Place::Get().data; }

void ResetDataDir() {
  const fs::path& data = DataDir();
  fs::remove_all(data);
  fs::create_directories(data);
}

void Put(const std::string& relative, std::string_view bytes) {
  const fs::path path = DataDir() / relative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Put(const std::string& relative, const uint8_t* data, size_t size) {
  Put(relative, std::string_view(reinterpret_cast<const char*>(data), size));
}

// An empty script makes no runner. The fixed seeds let an input repeat its run, and an exception
// other than the two caught here reaches the fuzzer as a crash.
void RunOnGame(const std::function<void(Game&)>& body, std::string_view script, int64_t maxFrames) {
  std::unique_ptr<ScriptRunner> runner;
  if (!script.empty()) runner = std::make_unique<ScriptRunner>(ParseScript(script));
  auto host = std::make_unique<HeadlessHost>(std::move(runner));
  host->maxFrames = maxFrames;
  auto game = std::make_unique<Game>(*host, DataDir());
  game->fixedSeed = 1;
  game->random.Randomize(1);
  BuildRowOffsets(*game, 320);
  InstallKeyboardHook(*game);
  try {
    body(*game);
  } catch (const FileError&) {
  } catch (const ProgramExit&) {
  }
  // Files are closed and the game destroyed before the check, so that it sees their final state.
  game->files.CloseAll();
  game.reset();
  CheckNothingOutside();
}

void Fail(const char* what, const char* name, const std::string& text) {
  std::fprintf(stderr, "%s\n--- the %s ---\n%s", what, name, text.c_str());
  std::abort();
}

// The length field counts the block with its four header bytes: 320 by 200 gives 64004, stored as
// 04 FA, and a file of 64011 bytes.
std::string ImageFile(int widthPixels, int height, uint8_t fill) {
  const std::string block = Block(widthPixels, height, fill);
  std::string file = {static_cast<char>(kImageFileMark), 0, 0, 0, 0};
  file += static_cast<char>(block.size() & 0xFF);
  file += static_cast<char>((block.size() >> 8) & 0xFF);
  return file + block;
}

std::string ScreenImageFile(uint8_t fill) { return ImageFile(320, 200, fill); }

std::string FontFile() {
  std::string font;
  for (int i = 0; i < 600; ++i) font += static_cast<char>((i * 37) & 0xFF);
  return font;
}

std::string PaletteFile() {
  std::string palette;
  for (int i = 0; i < 768; ++i) palette += static_cast<char>(i % 64);
  return palette;
}

}  // namespace runeward::fuzz
