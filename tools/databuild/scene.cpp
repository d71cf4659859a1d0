#include "databuild/scene.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "databuild/source_text.h"

namespace runeward::databuild {

const ArtBook& ArtCache::Get(const std::filesystem::path& path) {
  auto key = std::filesystem::weakly_canonical(path);
  auto& book = books_[key];
  if (!book) book = std::make_unique<ArtBook>(ParseArt(key));
  return *book;
}

namespace {

class Scene {
 public:
  Scene(const std::filesystem::path& script, SceneContext& context, Canvas& canvas, int depth)
      : file_(script), context_(context), canvas_(canvas), depth_(depth) {}

  void Run() {
    for (const SourceLine& line : file_.lines()) {
      words_ = Words(line.text);
      line_ = line.number;
      if (!words_.empty()) Command();
    }
  }

 private:
  int Int(size_t i) {
    Need(i + 1);
    return ToInt(file_, line_, words_[i]);
  }
  int Colour(size_t i) {
    Need(i + 1);
    return ParseColour(file_, line_, words_[i]);
  }
  void Need(size_t n) {
    if (words_.size() < n) file_.Fail(line_, "\"" + words_[0] + "\" needs more values");
  }
  struct Box {
    int x1, y1, x2, y2;
  };
  Box Rect(size_t i) {
    Box b{Int(i), Int(i + 1), Int(i + 2), Int(i + 3)};
    if (b.x1 > b.x2) std::swap(b.x1, b.x2);
    if (b.y1 > b.y2) std::swap(b.y1, b.y2);
    return b;
  }
  template <typename F>
  void Each(const Box& b, F f) {
    for (int y = std::max(0, b.y1); y <= std::min(canvas_.height - 1, b.y2); ++y)
      for (int x = std::max(0, b.x1); x <= std::min(canvas_.width - 1, b.x2); ++x) f(x, y);
  }
  const ArtBook& Art() {
    if (!art_) file_.Fail(line_, "no art file chosen yet (\"use FILE\")");
    return *art_;
  }

  void Command() {
    const std::string& c = words_[0];
    if (c == "fill") {
      FillRect(canvas_, 0, 0, canvas_.width - 1, canvas_.height - 1, Colour(1));
    } else if (c == "rect") {
      Box b = Rect(1);
      FillRect(canvas_, b.x1, b.y1, b.x2, b.y2, Colour(5));
    } else if (c == "frame") {
      Box b = Rect(1);
      FrameRect(canvas_, b.x1, b.y1, b.x2, b.y2, Colour(5));
    } else if (c == "bevel") {
      Box b = Rect(1);
      int light = Colour(5), dark = Colour(6);
      DrawLine(canvas_, b.x1, b.y1, b.x2 - 1, b.y1, light);
      DrawLine(canvas_, b.x1, b.y1, b.x1, b.y2 - 1, light);
      DrawLine(canvas_, b.x1 + 1, b.y2, b.x2, b.y2, dark);
      DrawLine(canvas_, b.x2, b.y1 + 1, b.x2, b.y2, dark);
    } else if (c == "line") {
      DrawLine(canvas_, Int(1), Int(2), Int(3), Int(4), Colour(5));
    } else if (c == "disc") {
      FillDisc(canvas_, Int(1), Int(2), Int(3), Colour(4));
    } else if (c == "ring") {
      int cx = Int(1), cy = Int(2), r = Int(3), colour = Colour(4);
      for (int y = -r - 1; y <= r + 1; ++y)
        for (int x = -r - 1; x <= r + 1; ++x) {
          double d = std::sqrt(x * x + y * y);
          if (std::abs(d - r) < 0.5) canvas_.Put(cx + x, cy + y, colour);
        }
    } else if (c == "vgrad" || c == "hgrad") {
      Box b = Rect(1);
      int ramp = Int(5), s1 = Int(6), s2 = Int(7);
      bool vertical = c == "vgrad";
      Each(b, [&](int x, int y) {
        double span = vertical ? std::max(1, b.y2 - b.y1) : std::max(1, b.x2 - b.x1);
        double t = (vertical ? y - b.y1 : x - b.x1) / span;
        canvas_.Put(x, y, 16 * ramp + DitheredShade(s1, s2, t, x, y));
      });
    } else if (c == "rgrad") {
      Box b = Rect(1);
      int cx = Int(5), cy = Int(6), r = std::max(1, Int(7)), ramp = Int(8), s1 = Int(9), s2 = Int(10);
      Each(b, [&](int x, int y) {
        double t = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        canvas_.Put(x, y, 16 * ramp + DitheredShade(s1, s2, t, x, y));
      });
    } else if (c == "glow") {
      Box b = Rect(1);
      int cx = Int(5), cy = Int(6), r = std::max(1, Int(7)), ramp = Int(8), amount = Int(9);
      Each(b, [&](int x, int y) {
        double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
        if (d >= 1) return;
        // The outer half of the glow takes its ramp on a growing share of the pixels.
        if (DitheredShade(0, 1, std::min(1.0, 2 * (1 - d)), x, y) == 0) return;
        int shade = canvas_.Get(x, y) % 16;
        canvas_.Put(x, y, 16 * ramp + DitheredShade(shade, shade + amount, 1 - d, x, y));
      });
    } else if (c == "noise") {
      Box b = Rect(1);
      int percent = Int(5);
      std::mt19937 random(static_cast<unsigned>(Int(6)));
      Each(b, [&](int x, int y) {
        unsigned roll = random() % 200;
        if (roll < static_cast<unsigned>(percent)) canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), -1));
        else if (roll < static_cast<unsigned>(2 * percent)) canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), 1));
      });
    } else if (c == "shade") {
      Box b = Rect(1);
      int delta = Int(5);
      Each(b, [&](int x, int y) { canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), delta)); });
    } else if (c == "recolour") {
      Box b = Rect(1);
      int from = Int(5), to = Int(6);
      Each(b, [&](int x, int y) {
        int p = canvas_.Get(x, y);
        if (p / 16 == from) canvas_.Put(x, y, 16 * to + p % 16);
      });
    } else if (c == "stars") {
      Box b = Rect(1);
      int count = Int(5);
      std::mt19937 random(static_cast<unsigned>(Int(6)));
      for (int i = 0; i < count; ++i) {
        int x = b.x1 + static_cast<int>(random() % (b.x2 - b.x1 + 1));
        int y = b.y1 + static_cast<int>(random() % (b.y2 - b.y1 + 1));
        int kind = static_cast<int>(random() % 16);
        int bright = 6 + static_cast<int>(random() % 10);
        canvas_.Put(x, y, bright);
        if (kind == 0) {  // a few bright stars with a cross
          canvas_.Put(x, y, 15);
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) canvas_.Put(x + dx, y + dy, 8);
        }
      }
    } else if (c == "ridge") {
      int x1 = Int(1), x2 = Int(2), top = Int(3), bottom = Int(4);
      std::mt19937 random(static_cast<unsigned>(Int(5)));
      int colour = Colour(6);
      int edge = words_.size() > 7 ? Colour(7) : colour;
      // Midpoint displacement over a power-of-two run of columns.
      int n = 1;
      while (n < x2 - x1 + 1) n *= 2;
      std::vector<double> h(n + 1, 0.0);
      auto unit = [&] { return (random() % 10001) / 10000.0; };
      h[0] = unit();
      h[n] = unit();
      double spread = 1.0;
      for (int step = n; step > 1; step /= 2, spread *= 0.6)
        for (int i = step / 2; i < n; i += step)
          h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 + (unit() - 0.5) * spread;
      // The highest point reaches YTOP, the lowest stays a little above YBOTTOM.
      auto [low, high] = std::minmax_element(h.begin(), h.begin() + (x2 - x1 + 1));
      double range = std::max(1e-9, *high - *low), lowest = *low;
      for (int x = x1; x <= x2; ++x) {
        double height = (h[x - x1] - lowest) / range;
        int yTop = top + static_cast<int>((bottom - top) * (1.0 - height) * 0.8);
        for (int y = yTop; y <= bottom; ++y) canvas_.Put(x, y, y == yTop ? edge : colour);
      }
    } else if (c == "text" || c == "gradtext") {
      TextStyle style;
      size_t next;
      std::string text;
      int y = Int(2);
      if (c == "text") {
        style.colour = Colour(3);
        style.scale = Int(4);
        Need(6);
        text = words_[5];
        next = 6;
      } else {
        style.scale = Int(3);
        int ramp = Int(4), s1 = Int(5), s2 = Int(6);
        Need(8);
        text = words_[7];
        int rows = 8 * style.scale;
        for (int r = 0; r < rows; ++r)
          style.rowColours.push_back(16 * ramp + static_cast<int>(std::lround(s1 + (s2 - s1) * r / double(rows - 1))));
        next = 8;
      }
      for (; next + 1 < words_.size(); next += 2) {
        if (words_[next] == "outline") style.outline = Colour(next + 1);
        else if (words_[next] == "shadow") style.shadow = Colour(next + 1);
        else file_.Fail(line_, "unknown text option \"" + words_[next] + "\"");
      }
      const std::string& xs = words_[1];
      int x;
      int width = TextWidth(text, style.scale);
      if (xs == "c") x = (canvas_.width - width) / 2;
      else if (xs[0] == 'c') x = ToInt(file_, line_, xs.substr(1)) - width / 2;
      else x = ToInt(file_, line_, xs);
      DrawText(canvas_, context_.font, text, x, y, style);
    } else if (c == "use") {
      Need(2);
      art_ = &context_.art.Get(file_.path().parent_path() / words_[1]);
    } else if (c == "sprite") {
      Need(4);
      const Grid* grid = Art().Find(words_[1]);
      if (!grid) file_.Fail(line_, "no sprite \"" + words_[1] + "\"");
      int scale = 1, colour = -1;
      bool mirror = false;
      for (size_t i = 4; i < words_.size(); ++i) {
        if (words_[i] == "mirror") mirror = true;
        else if (words_[i] == "colour") colour = Colour(++i);
        else scale = Int(i);
      }
      if (colour < 0) {
        DrawGrid(canvas_, *grid, Int(2), Int(3), scale, mirror);
      } else {
        Grid silhouette = *grid;
        for (uint8_t& p : silhouette.pixels) if (p) p = static_cast<uint8_t>(colour);
        DrawGrid(canvas_, silhouette, Int(2), Int(3), scale, mirror);
      }
    } else if (c == "tile" || c == "tilefill") {
      int index = Int(1);
      auto it = Art().tiles.find(index);
      if (it == Art().tiles.end()) file_.Fail(line_, "no tile " + std::to_string(index));
      if (c == "tile") {
        DrawGrid(canvas_, it->second, Int(2), Int(3), words_.size() > 4 ? Int(4) : 1);
      } else {
        Box b = Rect(2);
        for (int y = b.y1; y <= b.y2; y += 8)
          for (int x = b.x1; x <= b.x2; x += 8)
            for (int j = 0; j < 8 && y + j <= b.y2; ++j)
              for (int i = 0; i < 8 && x + i <= b.x2; ++i) {
                int p = it->second.At(i, j);
                if (p) canvas_.Put(x + i, y + j, p);
              }
      }
    } else if (c == "include") {
      Need(2);
      if (depth_ > 8) file_.Fail(line_, "includes nest too deep");
      Scene inner(file_.path().parent_path() / words_[1], context_, canvas_, depth_ + 1);
      inner.art_ = art_;
      inner.Run();
    } else {
      file_.Fail(line_, "unknown command \"" + c + "\"");
    }
  }

  SourceFile file_;
  SceneContext& context_;
  Canvas& canvas_;
  int depth_;
  const ArtBook* art_ = nullptr;
  std::vector<std::string> words_;
  int line_ = 0;
};

}  // namespace

void RunScene(const std::filesystem::path& script, SceneContext& context, Canvas& canvas) {
  Scene(script, context, canvas, 0).Run();
}

}  // namespace runeward::databuild
