// The line reader and the binary writer of the graphics layer's utilities.

#include <algorithm>
#include <vector>

#include "graphics/binary_reader.h"
#include "graphics/transitions.h"

namespace runeward {

namespace {

constexpr uint8_t kCarriageReturn = 13;

}  // namespace

std::string ReadTextLine(Game& g, const std::string& dosPath, int n) {
  if (n < 1) return "";
  // A missing file reads as an empty one, and is not created.
  if (g.files.FileExists(dosPath) != 1) return "end of file";
  std::vector<uint8_t> data;
  {
    BinaryReader file(g, dosPath);
    data = file.ReadRest();
  }
  const int64_t length = static_cast<int64_t>(data.size());
  int64_t counter = 0;  // bytes read so far, the ones past the end included
  auto next = [&]() -> uint8_t { return counter < length ? data[counter++] : (++counter, 0); };

  std::string line;
  for (int k = 1; k <= n; ++k) {
    if (counter >= length) return "end of file";
    line.clear();
    for (;;) {
      const uint8_t c = next();
      // At a CR, or once the end has been passed, the byte after it (the LF of the pair)
      // is skipped and the line is complete.
      if (counter > length || c == kCarriageReturn) {
        next();
        break;
      }
      line += static_cast<char>(c);
    }
  }
  return line;
}

void WriteBinaryFile(Game& g, const std::string& dosPath, std::span<const uint8_t> bytes) {
  // The bytes replace the file's first bytes, and a longer file keeps the rest. The
  // whole new content is written at once, so the file is never left half-written.
  std::vector<uint8_t> content;
  if (g.files.FileExists(dosPath) == 1) {
    BinaryReader file(g, dosPath);
    content = file.ReadRest();
  }
  if (content.size() < bytes.size()) content.resize(bytes.size());
  std::copy(bytes.begin(), bytes.end(), content.begin());
  g.files.WriteWholeFile(dosPath, content);
}

}  // namespace runeward
