/*
 * Interprets drawing scripts line by line and paints on the caller's canvas of palette indices.
 * Run splits a line into words, and Command finds the first one in kCommands, converts the
 * declared words to numbers and calls the handler through a member pointer. Handlers share the
 * current words and line number, so they can read optional words themselves and still report the
 * right line. A chosen art file stays in force for later lines, and an include runs a nested Scene
 * on the same canvas and context.
 */
#include "databuild/scene.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string_view>

#include "databuild/source_text.h"

namespace runeward::databuild {

// The canonical path makes different spellings of one file share a book, which is parsed on first
// use. Holding it by unique_ptr keeps its address fixed while the cache grows, which Scene needs
// because it stores a pointer to it. If parsing throws, the entry stays null and the next call
// tries again.
const ArtBook& ArtCache::Get(const std::filesystem::path& path) {
  auto key = std::filesystem::weakly_canonical(path);
  auto& book = books_[key];
  if (!book) book = std::make_unique<ArtBook>(ParseArt(key));
  return *book;
}

namespace {

// One run of one script. It refers to the context and canvas without owning them, so both must
// outlive it.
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
  // The index is the word's place on the line, with the command name at 0. Need takes a count,
  // hence i + 1.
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
  // Both corners belong to the box. Sorted puts them in order, so scripts may name any two
  // opposite corners.
  struct Box {
    int x1, y1, x2, y2;
  };
  Box Rect(size_t i) {
    // Braces: the four words are read in order.
    Box b{Int(i), Int(i + 1), Int(i + 2), Int(i + 3)};
    return Sorted(b.x1, b.y1, b.x2, b.y2);
  }
  // Visits the part of the box that lies on the canvas, row by row from the top. Noise draws one
  // random number per visit, so changing this order or the clipping would change its pictures.
  template <typename F>
  void Each(const Box& b, F f) {
    for (int y = std::max(0, b.y1); y <= std::min(canvas_.height - 1, b.y2); ++y)
      for (int x = std::max(0, b.x1); x <= std::min(canvas_.width - 1, b.x2); ++x) f(x, y);
  }
  const ArtBook& Art() {
    if (!art_) file_.Fail(line_, "no art file chosen yet (\"use FILE\")");
    return *art_;
  }

  // A command's numbers and colours, each at the place of its word on the line.
  using Values = std::vector<int>;
  using Handler = void (Scene::*)(const Values&);
  // One command: its name, the kinds of the words every line of it has (n a number, c a
  // colour, w a word that must be there, read by the command itself when it needs it),
  // and what it does. The words past those, optional ones, the command reads itself.
  struct Entry {
    std::string_view name;
    std::string_view words;
    Handler run;
  };
  static const Entry kCommands[];

  void Command();

  static Box Sorted(int x1, int y1, int x2, int y2) {
    Box b{x1, y1, x2, y2};
    if (b.x1 > b.x2) std::swap(b.x1, b.x2);
    if (b.y1 > b.y2) std::swap(b.y1, b.y2);
    return b;
  }
  static Box BoxAt(const Values& v, size_t i) { return Sorted(v[i], v[i + 1], v[i + 2], v[i + 3]); }

  void Fill(const Values& v) { FillRect(canvas_, 0, 0, canvas_.width - 1, canvas_.height - 1, v[1]); }
  void Rectangle(const Values& v) {
    Box b = BoxAt(v, 1);
    FillRect(canvas_, b.x1, b.y1, b.x2, b.y2, v[5]);
  }
  void Frame(const Values& v) {
    Box b = BoxAt(v, 1);
    FrameRect(canvas_, b.x1, b.y1, b.x2, b.y2, v[5]);
  }
  // The light lines cover the top and left, the dark ones the bottom and right. Each stops or
  // starts one pixel short, so neither colour claims the top-right and bottom-left corners where
  // they meet.
  void Bevel(const Values& v) {
    Box b = BoxAt(v, 1);
    int light = v[5], dark = v[6];
    DrawLine(canvas_, b.x1, b.y1, b.x2 - 1, b.y1, light);
    DrawLine(canvas_, b.x1, b.y1, b.x1, b.y2 - 1, light);
    DrawLine(canvas_, b.x1 + 1, b.y2, b.x2, b.y2, dark);
    DrawLine(canvas_, b.x2, b.y1 + 1, b.x2, b.y2, dark);
  }
  void Line(const Values& v) { DrawLine(canvas_, v[1], v[2], v[3], v[4], v[5]); }
  void Disc(const Values& v) { FillDisc(canvas_, v[1], v[2], v[3], v[4]); }
  void Ring(const Values& v) {
    int cx = v[1], cy = v[2], r = v[3], colour = v[4];
    for (int y = -r - 1; y <= r + 1; ++y)
      for (int x = -r - 1; x <= r + 1; ++x) {
        double d = std::sqrt(x * x + y * y);
        // Lights the pixels whose distance from the centre is within half a pixel of the radius.
        // For radius 5, (3, 4) at 5.0 is lit and (4, 4) at 5.66 is not.
        if (std::abs(d - r) < 0.5) canvas_.Put(cx + x, cy + y, colour);
      }
  }
  // vgrad and hgrad.
  void Gradient(const Values& v) {
    Box b = BoxAt(v, 1);
    int ramp = v[5], s1 = v[6], s2 = v[7];
    bool vertical = words_[0] == "vgrad";
    Each(b, [&](int x, int y) {
      // A span of at least 1 avoids dividing by zero on a box one pixel thick. The position is
      // measured from the box itself, not its visible part: from 10 to 30, row 15 has t = 0.25
      // even if some rows are off the canvas.
      double span = vertical ? std::max(1, b.y2 - b.y1) : std::max(1, b.x2 - b.x1);
      double t = (vertical ? y - b.y1 : x - b.x1) / span;
      canvas_.Put(x, y, 16 * ramp + DitheredShade(s1, s2, t, x, y));
    });
  }
  void RadialGradient(const Values& v) {
    Box b = BoxAt(v, 1);
    // A radius below 1 counts as 1, since the distance is divided by it.
    int cx = v[5], cy = v[6], r = std::max(1, v[7]), ramp = v[8], s1 = v[9], s2 = v[10];
    Each(b, [&](int x, int y) {
      double t = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
      canvas_.Put(x, y, 16 * ramp + DitheredShade(s1, s2, t, x, y));
    });
  }
  void Glow(const Values& v) {
    Box b = BoxAt(v, 1);
    int cx = v[5], cy = v[6], r = std::max(1, v[7]), ramp = v[8], amount = v[9];
    Each(b, [&](int x, int y) {
      double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) / r;
      // Pixels at or beyond the radius keep their colour.
      if (d >= 1) return;
      // The outer half of the glow takes its ramp on a growing share of the pixels.
      if (DitheredShade(0, 1, std::min(1.0, 2 * (1 - d)), x, y) == 0) return;
      int shade = canvas_.Get(x, y) % 16;
      // The lift fades with distance: with amount 8, a pixel a quarter of the way out aims 6
      // shades above its present one.
      canvas_.Put(x, y, 16 * ramp + DitheredShade(shade, shade + amount, 1 - d, x, y));
    });
  }
  void Noise(const Values& v) {
    Box b = BoxAt(v, 1);
    int percent = v[5];
    std::mt19937 random(static_cast<unsigned>(v[6]));
    Each(b, [&](int x, int y) {
      // Rolling out of 200 splits the percentage between the two directions. With 10, rolls 0 to 9
      // darken and 10 to 19 lighten, so about a tenth of the pixels change by one shade.
      unsigned roll = random() % 200;
      if (roll < static_cast<unsigned>(percent)) canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), -1));
      else if (roll < static_cast<unsigned>(2 * percent)) canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), 1));
    });
  }
  void Shade(const Values& v) {
    int delta = v[5];
    Each(BoxAt(v, 1), [&](int x, int y) { canvas_.Put(x, y, ShiftShade(canvas_.Get(x, y), delta)); });
  }
  void Recolour(const Values& v) {
    int from = v[5], to = v[6];
    Each(BoxAt(v, 1), [&](int x, int y) {
      int p = canvas_.Get(x, y);
      // Only the ramp is exchanged and the shade is kept: from ramp 3 to 5, colour 54 becomes 86.
      if (p / 16 == from) canvas_.Put(x, y, 16 * to + p % 16);
    });
  }
  void Stars(const Values& v) {
    Box b = BoxAt(v, 1);
    int count = v[5];
    std::mt19937 random(static_cast<unsigned>(v[6]));
    for (int i = 0; i < count; ++i) {
      // Four numbers are drawn per star in a fixed order, so adding or moving a draw would
      // rearrange the sky for every existing seed. The + 1 lets stars fall on the last column and
      // row too.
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
  }
  void Ridge(const Values& v) {
    int x1 = v[1], x2 = v[2], top = v[3], bottom = v[4];
    std::mt19937 random(static_cast<unsigned>(v[5]));
    int colour = v[6];
    // The edge colour is optional and defaults to the body colour, which hides the edge.
    int edge = words_.size() > 7 ? Colour(7) : colour;
    // Midpoint displacement over a power-of-two run of columns.
    int n = 1;
    while (n < x2 - x1 + 1) n *= 2;
    // For 320 columns n is 512. All 513 heights are worked out, but only the first 320 are drawn.
    std::vector<double> h(n + 1, 0.0);
    auto unit = [&] { return (random() % 10001) / 10000.0; };
    h[0] = unit();
    h[n] = unit();
    double spread = 1.0;
    // Each round sets the points midway between those already known, then halves the distance. The
    // random part shrinks to 0.6 each time, so the first rounds shape the hills and the last ones
    // only roughen them.
    for (int step = n; step > 1; step /= 2, spread *= 0.6)
      for (int i = step / 2; i < n; i += step)
        h[i] = (h[i - step / 2] + h[i + step / 2]) / 2 + (unit() - 0.5) * spread;
    // The highest point reaches YTOP, the lowest stays a little above YBOTTOM.
    auto [low, high] = std::minmax_element(h.begin(), h.begin() + (x2 - x1 + 1));
    // The range is taken over the drawn columns alone, and its tiny minimum avoids dividing by
    // zero when they are all level.
    double range = std::max(1e-9, *high - *low), lowest = *low;
    for (int x = x1; x <= x2; ++x) {
      double height = (h[x - x1] - lowest) / range;
      // The factor 0.8 keeps the lowest column visible: with top 50 and bottom 150 the edge runs
      // from 50 down to 130.
      int yTop = top + static_cast<int>((bottom - top) * (1.0 - height) * 0.8);
      for (int y = yTop; y <= bottom; ++y) canvas_.Put(x, y, y == yTop ? edge : colour);
    }
  }
  // text and gradtext.
  void Text(const Values& v) {
    TextStyle style;
    size_t next;
    std::string text;
    int y = v[2];
    if (words_[0] == "text") {
      style.colour = v[3];
      style.scale = v[4];
      text = words_[5];
      next = 6;
    } else {
      style.scale = v[3];
      int ramp = v[4], s1 = v[5], s2 = v[6];
      text = words_[7];
      int rows = 8 * style.scale;
      // One colour for each pixel row of the scaled 8-row letters. At scale 2 there are 16 rows,
      // and shades 4 to 14 give row 3 the shade 4 + 10 * 3 / 15 = 6.
      for (int r = 0; r < rows; ++r)
        style.rowColours.push_back(16 * ramp + static_cast<int>(std::lround(s1 + (s2 - s1) * r / double(rows - 1))));
      next = 8;
    }
    // The two commands have different numbers of fixed words, so next marks where the option pairs
    // begin.
    for (; next + 1 < words_.size(); next += 2) {
      if (words_[next] == "outline") style.outline = Colour(next + 1);
      else if (words_[next] == "shadow") style.shadow = Colour(next + 1);
      else file_.Fail(line_, "unknown text option \"" + words_[next] + "\"");
    }
    const std::string& xs = words_[1];
    int x;
    int width = TextWidth(text, style.scale);
    // A bare "c" centres the text on the canvas, "c100" centres it on column 100, and a plain
    // number is its left edge.
    if (xs == "c") x = (canvas_.width - width) / 2;
    else if (xs[0] == 'c') x = ToInt(file_, line_, xs.substr(1)) - width / 2;
    else x = ToInt(file_, line_, xs);
    DrawText(canvas_, context_.font, text, x, y, style);
  }
  // The file name is relative to the script's own directory. The book stays in the context's cache
  // and is only pointed to here.
  void Use(const Values&) { art_ = &context_.art.Get(file_.path().parent_path() / words_[1]); }
  // The sprite is looked up, and its options read, before its place.
  void Sprite(const Values&) {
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
      // Recolouring works on a copy because the cached sprite is shared by later commands. Zero
      // pixels are left at zero, which keeps the outline of the shape.
      Grid silhouette = *grid;
      for (uint8_t& p : silhouette.pixels) if (p) p = static_cast<uint8_t>(colour);
      DrawGrid(canvas_, silhouette, Int(2), Int(3), scale, mirror);
    }
  }
  // tile and tilefill: the tile is looked up before the rest of the line is read.
  void Tile(const Values& v) {
    auto it = Art().tiles.find(v[1]);
    if (it == Art().tiles.end()) file_.Fail(line_, "no tile " + std::to_string(v[1]));
    if (words_[0] == "tile") {
      DrawGrid(canvas_, it->second, Int(2), Int(3), words_.size() > 4 ? Int(4) : 1);
      return;
    }
    Box b = Rect(2);
    // Tiles are laid from the box's top-left corner and cut at its right and bottom edges. A box
    // 20 pixels wide gets two whole tiles and 4 columns of a third. Zero pixels leave the canvas
    // as it is.
    for (int y = b.y1; y <= b.y2; y += 8)
      for (int x = b.x1; x <= b.x2; x += 8)
        for (int j = 0; j < 8 && y + j <= b.y2; ++j)
          for (int i = 0; i < 8 && x + i <= b.x2; ++i) {
            int p = it->second.At(i, j);
            if (p) canvas_.Put(x + i, y + j, p);
          }
  }
  void Include(const Values&) {
    // The outermost script has depth 0. The limit ends a script that includes itself, directly or
    // through others.
    if (depth_ > 8) file_.Fail(line_, "includes nest too deep");
    Scene inner(file_.path().parent_path() / words_[1], context_, canvas_, depth_ + 1);
    // The included script starts with the current art file. A "use" inside it changes only its own
    // pointer, so the outer script carries on with the file it had.
    inner.art_ = art_;
    inner.Run();
  }

  SourceFile file_;
  SceneContext& context_;
  Canvas& canvas_;
  int depth_;
  // Null until a "use" line, or set by the including script.
  const ArtBook* art_ = nullptr;
  std::vector<std::string> words_;
  int line_ = 0;
};

// A handler may read v[k] unchecked only for places its letters cover: "nnnnc" fills v[1] to v[5].
// Keep the letters and the handler's indexes in step when changing a command.
const Scene::Entry Scene::kCommands[] = {
    {"fill", "c", &Scene::Fill},
    {"rect", "nnnnc", &Scene::Rectangle},
    {"frame", "nnnnc", &Scene::Frame},
    {"bevel", "nnnncc", &Scene::Bevel},
    {"line", "nnnnc", &Scene::Line},
    {"disc", "nnnc", &Scene::Disc},
    {"ring", "nnnc", &Scene::Ring},
    {"vgrad", "nnnnnnn", &Scene::Gradient},
    {"hgrad", "nnnnnnn", &Scene::Gradient},
    {"rgrad", "nnnnnnnnnn", &Scene::RadialGradient},
    {"glow", "nnnnnnnnn", &Scene::Glow},
    {"noise", "nnnnnn", &Scene::Noise},
    {"shade", "nnnnn", &Scene::Shade},
    {"recolour", "nnnnnn", &Scene::Recolour},
    {"stars", "nnnnnn", &Scene::Stars},
    {"ridge", "nnnnnc", &Scene::Ridge},  // [EDGE]
    {"text", "wncnw", &Scene::Text},
    {"gradtext", "wnnnnnw", &Scene::Text},
    {"use", "w", &Scene::Use},
    {"sprite", "www", &Scene::Sprite},  // X Y read after the sprite is found
    {"tile", "n", &Scene::Tile},        // X Y [SCALE] read after the tile is found
    {"tilefill", "n", &Scene::Tile},    // X1 Y1 X2 Y2 likewise
    {"include", "w", &Scene::Include},
};

// The words are read in order, each checked for as it comes, so the first fault of a
// line is the one reported.
void Scene::Command() {
  const std::string& c = words_[0];
  for (const Entry& entry : kCommands) {
    if (c != entry.name) continue;
    // Values share the index of their words, so "rect 1 2 3 4 3:6" gives 0, 1, 2, 3, 4, 54. The
    // command name, 'w' words and optional words stay 0. The vector is as long as the line, and
    // the word count is checked before each store.
    Values values(words_.size(), 0);
    for (size_t i = 1; i <= entry.words.size(); ++i) {
      switch (entry.words[i - 1]) {
        case 'n': values[i] = Int(i); break;
        case 'c': values[i] = Colour(i); break;
        default: Need(i + 1); break;
      }
    }
    (this->*entry.run)(values);
    return;
  }
  file_.Fail(line_, "unknown command \"" + c + "\"");
}

}  // namespace

void RunScene(const std::filesystem::path& script, SceneContext& context, Canvas& canvas) {
  Scene(script, context, canvas, 0).Run();
}

}  // namespace runeward::databuild
