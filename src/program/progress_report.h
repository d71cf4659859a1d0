#pragma once
// How far the game has got, for a test that drives a real window and must wait for the
// game rather than for the clock. Each time the frames shown, the input events taken
// (presses and releases of keys and mouse buttons, turns of the wheel; not the pointer's
// moves) or the game's blocking for input change, one line "FRAMES EVENTS WAITING" is
// added to the file, which each run begins anew (WAITING 1: the game waits for input that has not come, and nothing
// came in that poll, a move of the pointer included). A window host writes it when
// RUNEWARD_PROGRESS names a file.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace runeward {

class ProgressReport {
 public:
  // The file named by RUNEWARD_PROGRESS, or nothing when it names none.
  static std::unique_ptr<ProgressReport> FromEnvironment();
  explicit ProgressReport(const std::filesystem::path& file);
  ~ProgressReport();
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  void Note(int64_t frames, int64_t events, bool waiting);

 private:
  std::FILE* out_ = nullptr;
  int64_t frames_ = -1;
  int64_t events_ = -1;
  bool waiting_ = false;
};

}  // namespace runeward
