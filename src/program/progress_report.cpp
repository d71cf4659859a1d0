/*
 * Appends lines of counts to a file that a test can follow while the game runs. FromEnvironment
 * makes a report only when the variable holds a name, and Note writes only when a value differs
 * from the last line.
 */
#include "program/progress_report.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/open_file.h"
#include "platform/utf8_path.h"

namespace runeward {

std::unique_ptr<ProgressReport> ProgressReport::FromEnvironment() {
  const char* file = std::getenv("RUNEWARD_PROGRESS");
  if (!file || !*file) return nullptr;
  return std::make_unique<ProgressReport>(PathFromUtf8(file));
}

ProgressReport::ProgressReport(const std::filesystem::path& file) : out_(OpenFile(file, "w")) {
  if (!out_) throw std::runtime_error("cannot write the progress report " + Utf8Of(file));
}

ProgressReport::~ProgressReport() { std::fclose(out_); }

// The counts start at -1, so a first call with 0 and 0 still writes its line.
void ProgressReport::Note(int64_t frames, int64_t events, bool waiting) {
  if (frames == frames_ && events == events_ && waiting == waiting_) return;
  frames_ = frames;
  events_ = events;
  waiting_ = waiting;
  std::fprintf(out_, "%lld %lld %d\n", static_cast<long long>(frames), static_cast<long long>(events),
               waiting ? 1 : 0);
  // Without the flush a line could stay in the stdio buffer, unseen by a reader that waits for it.
  std::fflush(out_);
}

}  // namespace runeward
