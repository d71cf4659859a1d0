#pragma once
// What every fuzz target shares: a data directory of its own that is emptied before
// each input, a Game over a headless host to run a reader on, the files a reader needs
// beside the one being fuzzed, and a way to take parameters from the input.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "state/game.h"
#include "hosts/headless/headless_host.h"

namespace runeward::fuzz {

// The data directory of this process. It lies in /dev/shm when there is one, so that
// the game's synced writes cost nothing, beside a file "outside.dat" that nothing may
// touch.
const std::filesystem::path& DataDir();
// Removes everything from the data directory.
void ResetDataDir();
// Writes a file below the data directory; the relative path uses '/'.
void Put(const std::string& relative, std::string_view bytes);
void Put(const std::string& relative, const uint8_t* data, size_t size);

// Runs body on a fresh Game over a headless host playing the script (none: a wait for
// input ends the run). FileError and ProgramExit are the ends a bad file may lead to;
// anything else escapes and is a finding. Afterwards the directory around the data
// directory must hold exactly what it held before, else the process aborts.
void RunOnGame(const std::function<void(Game&)>& body, std::string_view script = {},
               int64_t maxFrames = 0);

// A finding of a target's own check: says what went wrong and the text it went wrong on
// (shown under "--- the NAME ---"), and aborts.
[[noreturn]] void Fail(const char* what, const char* name, const std::string& text);

// Valid files.
std::string ImageFile(int widthPixels, int height, uint8_t fill);  // one block
std::string ScreenImageFile(uint8_t fill);                        // one 320x200 block
std::string FontFile();
std::string PaletteFile();

// Parameters taken from the front of the input; once it is used up they are 0.
class Params {
 public:
  Params(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
  int16_t Word() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }
  // A value in lo..hi.
  int Between(int lo, int hi) {
    const uint32_t range = static_cast<uint32_t>(hi - lo) + 1;
    return lo + static_cast<int>(static_cast<uint16_t>(Word()) % range);
  }
  // What is left after the parameters taken so far.
  const uint8_t* rest() const { return data_ + used_; }
  size_t restSize() const { return size_ - used_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t used_ = 0;
};

}  // namespace runeward::fuzz
