/*
 * Walks a data directory the way the game would read it and gathers everything wrong into one list
 * of findings. Checker.Run takes the root files first, then each campaign named in global.dat,
 * then the custom maps, and the findings keep that order. The helpers pass an empty optional back
 * when a file cannot be used, having already reported it, so callers just stop there. Map rows
 * that could be read go on to SolveMap, which decides whether the map can be won. The free
 * functions at the end judge the bytes of single pictures and return a message or an empty string.
 */
#include "check/data_checker.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "check/map_solver.h"

namespace runeward::tools {

namespace fs = std::filesystem;

namespace {

// Reads 16 bits, low byte first: the bytes 04 FA give 64004. The casts matter where char is
// signed, because a byte above 127 would otherwise turn negative and spoil the upper bits. The
// caller must make sure that at + 1 lies inside the string.
unsigned Word(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The low word comes first, so 36 04 00 00 gives 1078. Four bytes must exist from the given
// offset.
unsigned Dword(const std::string& bytes, size_t at) { return Word(bytes, at) | Word(bytes, at + 2) << 16; }

// The game finds files without regard to case.
std::optional<fs::path> FindFile(const fs::path& dir, const std::string& name) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) return std::nullopt;
  const std::string wanted = Lower(name);
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    // The path comes back as it is spelled on disk, so it opens on case-sensitive file systems
    // too. If two names differ only in case, the first one the iterator meets is taken.
    if (Lower(entry.path().filename().string()) == wanted) return entry.path();
  }
  return std::nullopt;
}

// Binary mode keeps carriage returns and exact byte counts, on which the size and line-end checks
// depend. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Checker {
 public:
  explicit Checker(fs::path root) : root_(std::move(root)) {}

  std::vector<Finding> Run() {
    CheckRootFiles();
    std::string listName = "global.dat";
    auto list = Text(root_, listName);
    if (list) {
      for (const CampaignEntry& entry : ParseCampaignList(listName, *list, findings_)) {
        std::string dir = Lower(TrimRight(entry.directory.substr(0, 8)));
        // The custom directory has its own layout and is checked once by CheckCustom, whether or
        // not the list names it.
        if (dir.empty() || dir == "custom" || dir == "empty") continue;
        // CheckCampaign dereferences the same lookup without testing it, so a directory that is
        // not there has to be turned away here.
        if (!FindFile(root_, dir)) {
          findings_.push_back({listName, entry.line, "campaign directory \"" + dir + "\" does not exist"});
          continue;
        }
        CheckCampaign(dir);
      }
    }
    CheckCustom();
    return findings_;
  }

 private:
  // Findings name files relative to the root with forward slashes, such as tiny/local.dat. For the
  // root itself the relative path is a dot, which is dropped so that font.fnt does not become
  // ./font.fnt.
  std::string Name(const fs::path& dir, const std::string& file) const {
    fs::path relative = fs::relative(dir, root_);
    return relative == "." ? file : (relative / file).generic_string();
  }

  // With wantedBy empty, the finding stands against the absent file itself. Otherwise it stands
  // against the file and line that asked for it, so a script's author sees which entry to correct.
  // An empty file counts as missing, so bytes that are returned normally hold something.
  std::optional<std::string> Bytes(const fs::path& dir, const std::string& file, const std::string& wantedBy,
                                   int line) {
    auto path = FindFile(dir, file);
    if (!path || fs::file_size(*path) == 0) {
      findings_.push_back({wantedBy.empty() ? Name(dir, file) : wantedBy, line,
                           wantedBy.empty() ? "missing" : Name(dir, file) + " is missing"});
      return std::nullopt;
    }
    return ReadAll(*path);
  }

  std::optional<std::string> Text(const fs::path& dir, const std::string& file, const std::string& wantedBy = "",
                                  int line = 0) {
    auto bytes = Bytes(dir, file, wantedBy, line);
    // Bad line ends are only reported; the text is still handed back so that its parser can find
    // further problems.
    if (bytes) CheckLineEnds(Name(dir, file), *bytes, findings_);
    return bytes;
  }

  // A missing picture is blamed on whoever wanted it, but a malformed one is reported under its
  // own name.
  void ScreenImage(const fs::path& dir, const std::string& base, const std::string& wantedBy = "", int line = 0) {
    auto bytes = Bytes(dir, base + ".bsp", wantedBy, line);
    if (!bytes) return;
    std::string problem = ScreenImageProblem(*bytes);
    if (!problem.empty()) findings_.push_back({Name(dir, base + ".bsp"), 0, problem});
  }

  void CheckRootFiles() {
    if (auto font = Bytes(root_, "font.fnt", "", 0); font && font->size() != 600)
      findings_.push_back({"font.fnt", 0, "holds " + std::to_string(font->size()) + " bytes instead of 600"});
    if (auto palette = Bytes(root_, "grandpal.pal", "", 0)) {
      if (palette->size() != 768)
        findings_.push_back({"grandpal.pal", 0, "holds " + std::to_string(palette->size()) + " bytes instead of 768"});
      // Every byte must lie in 0 to 63. Three bytes make a colour, so byte 767 belongs to colour
      // 255. The scan stops at the first bad value to give one finding instead of hundreds, and it
      // runs even when the size is wrong.
      for (size_t i = 0; i < palette->size(); ++i) {
        if (static_cast<unsigned char>((*palette)[i]) > 63) {
          findings_.push_back({"grandpal.pal", 0, "colour " + std::to_string(i / 3) + " has a value above 63"});
          break;
        }
      }
    }
    for (const char* picture : {"quintavo", "logo2", "gfxlogo", "selector", "custom"}) ScreenImage(root_, picture);
    if (auto pen = Bytes(root_, "pen.bsp", "", 0)) {
      // The limit applies to the block after the 7 leading bytes, so the largest file that passes
      // has 3853 bytes.
      std::string problem = BlockImageProblem(*pen, 3846);
      if (!problem.empty()) findings_.push_back({"pen.bsp", 0, problem});
    }
  }

  // A tileset as the game looks for it: the .bsp picture, or a .bmp it converts once.
  void Tileset(const fs::path& dir, const std::string& name, const std::string& wantedBy, int line) {
    // The .bsp is looked for first, so a .bmp lying beside it has no effect on the result.
    if (FindFile(dir, name + ".bsp")) {
      ScreenImage(dir, name);
    } else if (FindFile(dir, name + ".bmp")) {
      findings_.push_back({wantedBy, line, "tileset \"" + name + "\" exists only as a BMP; the game converts it and stops"});
    } else {
      findings_.push_back({wantedBy, line, "tileset " + Name(dir, name) + ".bsp is missing"});
    }
  }

  std::optional<MapRows> Map(const fs::path& dir, const std::string& name, const std::string& wantedBy, int line) {
    if (name.empty()) {
      findings_.push_back({wantedBy, line, "no map file is named"});
      return std::nullopt;
    }
    auto bytes = Text(dir, name + ".dat", wantedBy, line);
    if (!bytes) return std::nullopt;
    std::string file = Name(dir, name + ".dat");
    MapRows rows = ParseMapFile(file, *bytes, findings_);
    // Bad cells do not hold the rows back: the caller still gets them and can try to solve the
    // map.
    for (const Finding& f : CheckMapCells(file, rows)) findings_.push_back(f);
    return rows;
  }

  void CheckCampaign(const std::string& dirName) {
    // Run has already found this directory. The second lookup turns the lower-case name into the
    // spelling on disk, which all later paths are built from.
    fs::path dir = *FindFile(root_, dirName);
    const std::string script = Name(dir, "local.dat");
    ScreenImage(dir, "gui");
    ScreenImage(dir, "highscr");
    if (auto high = Text(dir, "high.txt")) ParseHighScores(Name(dir, "high.txt"), *high, findings_);
    auto bytes = Text(dir, "local.dat");
    if (!bytes) return;
    std::set<std::string> mapsSeen;
    for (const MapSettings& map : ParseCampaignScript(script, *bytes, findings_)) {
      const int line = map.line;
      const std::string where = "map " + std::to_string(map.number);
      // The loop holds pointers so that the objective can be told from the file names by its
      // address. It is exempt from the limit of 8 characters, as "final_door" alone has 10.
      for (auto [value, key] : {std::pair{&map.fileName, "filename"}, {&map.tileset, "tileset"},
                                {&map.objective, "objective"}, {&map.screenWon, "screen-won"},
                                {&map.screenLost, "screen-lost"}}) {
        if (value->empty()) {
          findings_.push_back({script, line, where + " has no \"" + key + "\""});
        } else if (value != &map.objective && value->size() > 8) {
          findings_.push_back({script, line, where + ": file name \"" + *value + "\" is longer than 8 characters"});
        }
      }
      bool knownObjective = false;
      for (const char* objective : kObjectives) knownObjective |= map.objective == objective;
      // An empty objective was already reported as a missing key, so only a wrong word is reported
      // here.
      if (!map.objective.empty() && !knownObjective)
        findings_.push_back({script, line, where + ": unknown objective \"" + map.objective + "\""});
      if (!map.tileset.empty()) Tileset(dir, map.tileset, script, line);
      if (!map.screenWon.empty()) ScreenImage(dir, map.screenWon, script, line);
      if (!map.screenLost.empty()) ScreenImage(dir, map.screenLost, script, line);
      // The map picture is optional: leaving it out gives no finding, but naming one that is
      // absent does.
      if (!map.mapPicture.empty()) {
        if (auto picture = Bytes(dir, map.mapPicture + ".bmp", script, line)) {
          std::string problem = MapPictureProblem(*picture);
          if (!problem.empty()) findings_.push_back({Name(dir, map.mapPicture + ".bmp"), 0, problem});
        }
      }
      for (auto [value, key] : {std::pair{map.cloudy, "cloudy"}, {map.rainy, "rainy"}}) {
        if (value != 0 && value != 1)
          findings_.push_back({script, line, where + ": \"" + key + "\" other than 0 or 1 shows nothing"});
      }
      auto rows = Map(dir, map.fileName, script, line);
      // Solving needs both rows and an objective the solver knows; whatever is lacking has been
      // reported above.
      if (!rows || !knownObjective) continue;
      Verdict verdict = SolveMap(*rows, map.objective);
      if (!verdict.winnable)
        findings_.push_back({script, line, where + " (" + map.fileName + ", " + map.objective +
                                               ") cannot be won: " + verdict.reason});
    }
  }

  void CheckCustom() {
    auto dirPath = FindFile(root_, "custom");
    if (!dirPath) {
      findings_.push_back({"custom", 0, "the directory of custom maps is missing"});
      return;
    }
    const fs::path dir = *dirPath;
    for (const char* picture : {"gui", "winner1", "loser1"}) ScreenImage(dir, picture);
    const std::string listName = Name(dir, "custom.txt");
    auto bytes = Text(dir, "custom.txt");
    if (!bytes) return;
    CustomLists lists = ParseCustomList(listName, *bytes, findings_);
    for (const TextItem& tileset : lists.tilesets) Tileset(dir, tileset.text, listName, tileset.line);
    for (const TextItem& map : lists.maps) {
      auto rows = Map(dir, map.text, listName, map.line);
      if (!rows) continue;
      // The player chooses the objective; the map must allow at least one of them.
      std::string reasons;
      bool any = false;
      for (const char* objective : {"killer", "item", "final_door"}) {
        Verdict verdict = SolveMap(*rows, objective);
        any |= verdict.winnable;
        // The reasons are collected for all three objectives but printed only when none can be
        // won, so each then holds a real explanation, in the form "killer: ...; item: ...;
        // final_door: ...".
        reasons += std::string(reasons.empty() ? "" : "; ") + objective + ": " + verdict.reason;
      }
      if (!any) findings_.push_back({listName, map.line, "custom map " + map.text + " cannot be won: " + reasons});
    }
  }

  fs::path root_;
  std::vector<Finding> findings_;
};

}  // namespace

std::string ScreenImageProblem(const std::string& bytes) {
  // The exact size is tested first, which makes every later offset valid. It is made up of 7
  // leading bytes, 4 bytes of width and height, and 320 x 200 = 64000 pixels. The length field
  // counts the last two parts, 64004, and the width is stored in bits, 320 x 8 = 2560.
  if (bytes.size() != 64011) return "holds " + std::to_string(bytes.size()) + " bytes instead of 64011";
  if (static_cast<unsigned char>(bytes[0]) != 0xFD) return "does not begin with the byte FD";
  if (Word(bytes, 5) != 64004) return "its length field is not 64004";
  if (Word(bytes, 7) != 2560 || Word(bytes, 9) != 200) return "is not a 320x200 picture";
  return "";
}

std::string BlockImageProblem(const std::string& bytes, size_t maxBytes) {
  // Eleven bytes cover the 7 leading ones plus width and height, so the reads below stay in range.
  if (bytes.size() < 11) return "too short for an image block";
  if (static_cast<unsigned char>(bytes[0]) != 0xFD) return "does not begin with the byte FD";
  size_t length = Word(bytes, 5);
  if (bytes.size() != 7 + length) return "its length field does not match the file";
  if (length > maxBytes) return "the block of " + std::to_string(length) + " bytes is larger than " + std::to_string(maxBytes);
  unsigned widthBits = Word(bytes, 7), height = Word(bytes, 9);
  // The width is in bits and must come to whole bytes. A picture of 16 x 10 has 128 width bits and
  // a length of 4 + 16 x 10 = 164, in a file of 171 bytes.
  if (widthBits % 8 != 0 || 4 + widthBits / 8 * height != length) return "its size does not match its length";
  return "";
}

std::string MapPictureProblem(const std::string& bytes) {
  // 1078 bytes are the 14-byte file header, the 40-byte picture header and 256 colours of 4 bytes.
  // Asking for them first keeps all the header reads below inside the string.
  if (bytes.size() < 1078 || bytes[0] != 'B' || bytes[1] != 'M') return "is not a BMP picture";
  if (Word(bytes, 14) != 40) return "needs the 40-byte BMP header";
  if (Word(bytes, 28) != 8) return "is not an 8-bit picture";
  // The conversion to int lets a negative height, which BMP uses for rows stored top down, be
  // refused by the next test.
  int width = static_cast<int>(Dword(bytes, 18)), height = static_cast<int>(Dword(bytes, 22));
  if (width <= 0 || height <= 0) return "has no pixels";
  if (width % 4 != 0) return "its width is not a multiple of 4 (the game reads rows without padding)";
  if (Dword(bytes, 10) != 1078) return "its pixels do not follow the 256-entry colour table";
  if (width > 240 || height > 120) return "is larger than the map window of 240x120";
  // The window limits have been applied by now, so the product is at most 240 x 120 = 28800 and
  // cannot overflow. A picture of that size needs 29878 bytes.
  if (bytes.size() < 1078 + static_cast<size_t>(width) * height) return "is shorter than its pixels";
  return "";
}

std::vector<Finding> CheckDataDirectory(const fs::path& root) { return Checker(root).Run(); }

}  // namespace runeward::tools
