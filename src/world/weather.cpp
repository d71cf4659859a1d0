#include "world/weather.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "state/map_grid.h"
#include "graphics/image.h"
#include "platform/random.h"
#include "state/game_random.h"

namespace runeward {

namespace {

// Where a cloud lightens the picture: strictly inside this box.
constexpr int kCloudLeft = 35, kCloudRight = 275, kCloudTop = 38, kCloudBottom = 186;
// A cloud that drifts this far right starts again at the left.
constexpr int kCloudWrapX = 290;
constexpr int kCloudRestartX = 26;

struct CloudStyle {
  int advance;     // pixels the anchor drifts right per frame
  int halfWidth;   // the recorded walk stays about this close to the anchor
  int halfHeight;
  int shade;       // shade added at every visit of a pixel
};

constexpr CloudStyle kCloud1Style{1, 25, 15, 2};
constexpr CloudStyle kCloud2Style{2, 15, 10, 1};

struct Cloud {
  int16_t& x;
  int16_t& y;
  std::string& shape;
  int16_t& shaped;
  CloudVisits& visits;
};

// A random walk around the anchor, kept as direction letters. A step that goes both
// sideways and up or down is kept as the sideways step only.
void RecordShape(Game& g, const Cloud& cloud, const CloudStyle& style) {
  if (cloud.shape.size() != kCloudShapeLength) cloud.shape.resize(kCloudShapeLength, ' ');
  int wx = cloud.x;
  int wy = cloud.y;
  size_t letters = 0;
  for (int step = 0; step < kCloudSteps; ++step) {
    const int dx = RandomBelow(g, 3) - 1;
    const int dy = RandomBelow(g, 3) - 1;
    char letter = 0;
    if (dx == -1) {
      letter = 'w';
    } else if (dx == 1) {
      letter = 'e';
    } else if (dy == -1) {
      letter = 'n';
    } else if (dy == 1) {
      letter = 's';
    }
    if (letter != 0 && letters < kCloudShapeLength) cloud.shape[letters++] = letter;
    wx += dx;
    wy += dy;
    // Pull the walker back towards its box.
    if (wx - cloud.x > style.halfWidth) --wx;
    if (wy - cloud.y > style.halfHeight) --wy;
    if (wx - cloud.x < -style.halfWidth) ++wx;
    if (wy - cloud.y < -style.halfHeight) ++wy;
  }
  cloud.shaped = 1;
}

// The step of each direction letter, looked up rather than branched on: the letters
// of a random walk are as unforeseeable to the processor as they are to the player.
struct Steps {
  std::array<int8_t, 256> dx{};
  std::array<int8_t, 256> dy{};
};
constexpr Steps kSteps = [] {
  Steps steps;
  steps.dx['e'] = 1;
  steps.dx['w'] = -1;
  steps.dy['s'] = 1;
  steps.dy['n'] = -1;
  return steps;
}();

// The letter at each position of the walk: a blank beyond the text.
uint8_t LetterAt(const std::string& shape, int position) {
  return static_cast<uint8_t>(position < static_cast<int>(shape.size()) ? shape[position] : ' ');
}

// The pixels the walk of `shape` visits, relative to its start, each counted once with
// the number of its visits.
void CountVisits(const std::string& shape, CloudVisits& visits) {
  static_assert(CloudVisits::kMost == kCloudSteps);
  // A walk of 400 steps keeps within 400 pixels of its start: (dx, dy) as one number.
  constexpr int kSide = 1024;
  constexpr int kMiddle = kSide / 2;
  std::array<int32_t, kCloudSteps> at{};
  int wx = 0;
  int wy = 0;
  for (int position = 0; position < kCloudSteps; ++position) {
    const uint8_t letter = LetterAt(shape, position);
    wx += kSteps.dx[letter];
    wy += kSteps.dy[letter];
    at[position] = (wy + kMiddle) * kSide + wx + kMiddle;
  }
  std::sort(at.begin(), at.end());
  visits.count = 0;
  for (size_t i = 0; i < at.size();) {
    size_t next = i + 1;
    while (next < at.size() && at[next] == at[i]) ++next;
    CloudVisits::Visit& visit = visits.visits[visits.count++];
    visit.dx = static_cast<int16_t>(at[i] % kSide - kMiddle);
    visit.dy = static_cast<int16_t>(at[i] / kSide - kMiddle);
    visit.times = static_cast<int16_t>(next - i);
    i = next;
  }
  visits.shape = shape;
  visits.counted = true;
}

// Whether the rows of the cloud's box are where the buffer's pixels are read, so that
// a visit writes the pixel it read.
constexpr auto kReadRows = [] {
  std::array<int32_t, kScreenHeight> rows{};
  for (int y = 0; y < kScreenHeight; ++y) rows[y] = 4 + kScreenWidth * y;
  return rows;
}();
bool RowsReadWhereWritten(const Game& g) {
  constexpr size_t kFirst = kCloudTop + 1;
  constexpr size_t kRows = kCloudBottom - kFirst;
  return std::memcmp(g.rowOffsetTable.data() + kFirst, kReadRows.data() + kFirst, kRows * sizeof(int32_t)) == 0;
}

void ReplayShape(Game& g, const Cloud& cloud, const CloudStyle& style) {
  if (RowsReadWhereWritten(g)) {
    // A visit leaves the shade it finds plus the cloud's shade, at most 15, in the first
    // group; so k visits of a pixel of shade s leave min(s + k x shade, 15) whatever
    // their order, and each pixel the walk visits is lightened once by its count.
    if (!cloud.visits.counted || cloud.visits.shape != cloud.shape) CountVisits(cloud.shape, cloud.visits);
    uint8_t* const bytes = BytesOf(Words(g.screenBuffer));
    const int x = cloud.x;
    const int y = cloud.y;
    const int count = cloud.visits.count;
    for (int i = 0; i < count; ++i) {
      const CloudVisits::Visit& visit = cloud.visits.visits[i];
      const int wx = x + visit.dx;
      const int wy = y + visit.dy;
      if (wx > kCloudLeft && wx < kCloudRight && wy > kCloudTop && wy < kCloudBottom) {
        uint8_t& pixel = bytes[4 + kScreenWidth * wy + wx];
        pixel = static_cast<uint8_t>(std::min((pixel & 15) + visit.times * style.shade, 15));
      }
    }
    return;
  }
  // Otherwise visit by visit: GetPixel and PutPixel of the screen buffer, on the pixels
  // strictly inside the cloud's box (all on the screen), with what they read held here:
  // a byte written to the buffer could otherwise be any of them, and each would be read
  // again after every pixel.
  uint8_t* const bytes = BytesOf(Words(g.screenBuffer));
  const int64_t size = ByteCount(g.screenBuffer);
  std::array<int32_t, kCloudBottom - kCloudTop - 1> rows{};
  for (int y = kCloudTop + 1; y < kCloudBottom; ++y) rows[y - kCloudTop - 1] = g.rowOffsetTable[y];
  int wx = cloud.x;
  int wy = cloud.y;
  for (int position = 0; position < kCloudSteps; ++position) {
    const uint8_t letter = LetterAt(cloud.shape, position);
    wx += kSteps.dx[letter];
    wy += kSteps.dy[letter];
    if (wx > kCloudLeft && wx < kCloudRight && wy > kCloudTop && wy < kCloudBottom) {
      const int64_t from = 4 + static_cast<int64_t>(kScreenWidth) * wy + wx;
      const int shade = (from < size ? bytes[from] : 0) % 16;
      const int64_t to = static_cast<int64_t>(rows[wy - kCloudTop - 1]) + wx;
      if (to >= 0 && to < size) bytes[to] = static_cast<uint8_t>(std::min(shade + style.shade, 15));
    }
  }
}

void DrawCloud(Game& g, const Cloud& cloud, const CloudStyle& style) {
  cloud.x = static_cast<int16_t>(cloud.x + style.advance);
  if (cloud.x >= kCloudWrapX) {
    cloud.x = kCloudRestartX;
    cloud.y = static_cast<int16_t>(50 + RandomBelow(g, 100));
    cloud.shape.assign(kCloudShapeLength, ' ');
    cloud.shaped = 0;
  }
  if (cloud.shaped == 0) {
    RecordShape(g, cloud, style);
  } else {
    ReplayShape(g, cloud, style);
  }
}

}  // namespace

void DrawClouds(Game& g) {
  DrawCloud(g, Cloud{g.cloud1X, g.cloud1Y, g.cloud1Shape, g.cloud1Shaped, g.cloudVisits[0]}, kCloud1Style);
  DrawCloud(g, Cloud{g.cloud2X, g.cloud2Y, g.cloud2Shape, g.cloud2Shaped, g.cloudVisits[1]}, kCloud2Style);
}

void DrawRain(Game& g) {
  g.rainPhase = static_cast<int16_t>((g.rainPhase + 1) % 8);
  const int p = g.rainPhase;
  // The generator is held here while the drops fall and put back after the last: the
  // bytes written into the buffer could otherwise be its state, which would then be
  // read back from memory after every drop. It draws the same values all the same.
  Random random = g.random;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      const int px = CellLeft(x) + p;
      const int py = CellTop(y) + p;
      const int shade = GetPixel(g, 1, g.screenBuffer, px, py) % 16;
      const int drop = shade < 13 ? 51 + shade : 15;
      PutPixel(g, 1, g.screenBuffer, px + random.Below(5) - 2, py, drop);
    }
  }
  g.random = random;
}

}  // namespace runeward
