#include "world/weather.h"

#include <algorithm>
#include <array>
#include <string>

#include "state/map_grid.h"
#include "graphics/image.h"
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

void ReplayShape(Game& g, const Cloud& cloud, const CloudStyle& style) {
  // GetPixel and PutPixel of the screen buffer, on the pixels strictly inside the cloud's
  // box (all on the screen), with what they read held here: a byte written to the buffer
  // could otherwise be any of them, and each would be read again after every pixel.
  uint8_t* const bytes = BytesOf(Words(g.screenBuffer));
  const int64_t size = ByteCount(g.screenBuffer);
  std::array<int32_t, kCloudBottom - kCloudTop - 1> rows{};
  for (int y = kCloudTop + 1; y < kCloudBottom; ++y) rows[y - kCloudTop - 1] = g.rowOffsetTable[y];
  const char* const letters = cloud.shape.data();
  const int count = static_cast<int>(cloud.shape.size());
  int wx = cloud.x;
  int wy = cloud.y;
  for (int position = 0; position < kCloudSteps; ++position) {
    const auto letter = static_cast<uint8_t>(position < count ? letters[position] : ' ');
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
  DrawCloud(g, Cloud{g.cloud1X, g.cloud1Y, g.cloud1Shape, g.cloud1Shaped}, kCloud1Style);
  DrawCloud(g, Cloud{g.cloud2X, g.cloud2Y, g.cloud2Shape, g.cloud2Shaped}, kCloud2Style);
}

void DrawRain(Game& g) {
  g.rainPhase = static_cast<int16_t>((g.rainPhase + 1) % 8);
  const int p = g.rainPhase;
  for (int x = 0; x < kMapWidth; ++x) {
    for (int y = 0; y < kMapHeight; ++y) {
      const int px = CellLeft(x) + p;
      const int py = CellTop(y) + p;
      const int shade = GetPixel(g, 1, g.screenBuffer, px, py) % 16;
      const int drop = shade < 13 ? 51 + shade : 15;
      PutPixel(g, 1, g.screenBuffer, px + g.random.Below(5) - 2, py, drop);
    }
  }
}

}  // namespace runeward
