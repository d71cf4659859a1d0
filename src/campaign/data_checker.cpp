/*
 * Checks the game's data files and gathers what is wrong as a list of findings. Checker's Run goes
 * through the root files, the campaigns listed in global.dat and the custom maps, while
 * RunCampaign takes one directory alone. Its helpers follow names from a list or script to the
 * maps and pictures they mean and append to the shared findings_, so a missing file becomes a
 * finding and the check goes on. CheckMapFile looks at a single map without a Checker. The
 * functions that judge a picture's bytes return an empty string when nothing is wrong.
 */
#include "campaign/data_checker.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "campaign/map_checks.h"
#include "campaign/map_solver.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "screens/map_background.h"
#include "screens/selector.h"
#include "platform/program_exit.h"
#include "platform/text.h"
#include "platform/utf8_path.h"

namespace runeward::tools {

namespace fs = std::filesystem;

namespace {

// Reads a 16-bit number, low byte first: the bytes 40 01 (hex) give 0x140 = 320. The casts keep
// bytes above 127 from turning negative where char is signed. There is no range check, so at + 1
// must lie within the string.
unsigned Word(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

unsigned Dword(const std::string& bytes, size_t at) { return Word(bytes, at) | Word(bytes, at + 2) << 16; }

// The sizes the game reads these files at.
constexpr size_t kFontFileBytes = 2 * kFontWords;
constexpr size_t kScreenImageFileBytes = kImageHeaderBytes + kScreenBufferBytes;

// The files are looked at through the game's own file services, with DOS paths, so that
// a name means the file the game would open.
class Checker {
 public:
  explicit Checker(const fs::path& root) : files_(root) {}

  std::vector<Finding> Run() {
    CheckRootFiles();
    const std::string listName = "global.dat";
    if (Text(listName)) {
      for (const CampaignEntry& entry : ParseCampaignList(files_, listName, findings_)) {
        // Only the first eight characters count, without trailing blanks and case: "Ruins   "
        // becomes "ruins". The directory "custom" is passed over below because CheckCustom looks
        // at it later.
        std::string dir = Lower(WithoutTrailingBlanks(entry.directory.substr(0, 8)));
        if (dir.empty() || dir == "custom" || dir == "empty") continue;
        if (!IsDirectory(dir)) {
          findings_.push_back({listName, entry.line, "campaign directory \"" + dir + "\" does not exist"});
          continue;
        }
        CheckCampaign(dir);
      }
    }
    CheckCustom();
    return findings_;
  }

  // global.dat is not looked at, so a directory that is not listed yet can be checked, as
  // ImportCampaigns does.
  std::vector<Finding> RunCampaign(const std::string& dir) {
    CheckCampaign(dir);
    return findings_;
  }

  // Findings about a map, each once: maps played more than once are checked each time.
  void Add(const std::vector<Finding>& findings) {
    for (const Finding& f : findings) {
      // insert tells whether the formatted text is new. Findings pushed straight to findings_ are
      // not in said_, so this drops only repeats that come through Add.
      if (said_.insert(FormatFinding(f)).second) findings_.push_back(f);
    }
  }

 private:
  static std::string In(const std::string& dir, const std::string& file) { return dir + "\\" + file; }

  bool IsDirectory(const std::string& path) {
    try {
      std::error_code error;
      return fs::is_directory(files_.HostPath(path), error);
    } catch (const FileError&) {
      return false;  // a name the game cannot even look up
    }
  }

  // Whether the game finds the file: it must exist and hold at least one byte.
  bool Exists(const std::string& path) {
    try {
      return files_.FileExists(path) == 1;
    } catch (const FileError&) {
      return false;
    }
  }

  // The bytes of a file, or a finding that it is missing: against the file itself, or,
  // when some other file names it, against that file and line.
  std::optional<std::string> Bytes(const std::string& path, const std::string& wantedBy = "", int line = 0) {
    const std::string name = FindingName(path);
    try {
      if (files_.FileExists(path) == 1) return FileBytes(files_, path);
      // When another file names the missing one, the finding goes to that file and line, where the
      // name stands; otherwise it goes to the missing file itself.
      findings_.push_back({wantedBy.empty() ? name : wantedBy, line, wantedBy.empty() ? "missing" : name + " is missing"});
    } catch (const FileError& error) {
      findings_.push_back({wantedBy.empty() ? name : wantedBy, line, name + " cannot be read: " + error.name()});
    }
    return std::nullopt;
  }

  // A text file: there, with the line ends the game's reader needs.
  bool Text(const std::string& path, const std::string& wantedBy = "", int line = 0) {
    auto bytes = Bytes(path, wantedBy, line);
    // Wrong line ends are reported but the result stays true, so callers go on to parse the file.
    if (bytes) CheckLineEnds(FindingName(path), *bytes, findings_);
    return bytes.has_value();
  }

  void ScreenImage(const std::string& path, const std::string& wantedBy = "", int line = 0) {
    auto bytes = Bytes(path, wantedBy, line);
    if (!bytes) return;
    std::string problem = ScreenImageProblem(*bytes);
    if (!problem.empty()) findings_.push_back({FindingName(path), 0, problem});
  }

  void CheckRootFiles() {
    if (auto font = Bytes("font.fnt"); font && font->size() != kFontFileBytes)
      findings_.push_back({"font.fnt", 0, "holds " + std::to_string(font->size()) + " bytes instead of " +
                                              std::to_string(kFontFileBytes)});
    if (auto palette = Bytes("grandpal.pal")) {
      if (palette->size() != kPaletteBytes)
        findings_.push_back({"grandpal.pal", 0, "holds " + std::to_string(palette->size()) + " bytes instead of " +
                                                    std::to_string(kPaletteBytes)});
      // A colour takes three bytes, so a bad byte at index 7 is reported as colour 7 / 3 = 2,
      // counted from 0. The loop stops at the first one, or a wrong palette could give hundreds of
      // findings.
      for (size_t i = 0; i < palette->size(); ++i) {
        if (static_cast<unsigned char>((*palette)[i]) > 63) {
          findings_.push_back({"grandpal.pal", 0, "colour " + std::to_string(i / 3) + " has a value above 63"});
          break;
        }
      }
    }
    for (const char* picture : {"quintavo", "logo2", "gfxlogo", "selector", "custom"})
      ScreenImage(std::string(picture) + ".bsp");
    // The pen is a block with its own width and height, not a full screen, so it is held to a
    // largest size instead of an exact one.
    if (auto pen = Bytes("pen.bsp")) {
      std::string problem = BlockImageProblem(*pen, kCursorImageBytes);
      if (!problem.empty()) findings_.push_back({"pen.bsp", 0, problem});
    }
  }

  // A tileset as the game looks for it: the .bsp picture, or a .bmp it converts once.
  void Tileset(const std::string& dir, const std::string& name, const std::string& wantedBy, int line) {
    const std::string base = In(dir, name);
    if (Exists(base + ".bsp")) {
      ScreenImage(base + ".bsp");
    } else if (Exists(base + ".bmp")) {
      findings_.push_back({wantedBy, line, "tileset \"" + name + "\" exists only as a BMP; the game converts it and stops"});
    } else {
      findings_.push_back({wantedBy, line, "tileset " + FindingName(base) + ".bsp is missing"});
    }
  }

  // An empty result means the reason is in findings_ already, so callers just stop. Rows may come
  // back together with findings about them.
  std::optional<MapRows> Map(const std::string& dir, const std::string& name, const std::string& wantedBy, int line) {
    if (name.empty()) {
      findings_.push_back({wantedBy, line, "no map file is named"});
      return std::nullopt;
    }
    const std::string path = In(dir, name + ".dat");
    if (!Text(path, wantedBy, line)) return std::nullopt;
    return ParseMapFile(files_, path, findings_);
  }

  void CheckCampaign(const std::string& dir) {
    const std::string scriptPath = In(dir, "local.dat");
    const std::string script = FindingName(scriptPath);
    ScreenImage(In(dir, "gui.bsp"));
    ScreenImage(In(dir, "highscr.bsp"));
    if (Text(In(dir, "high.txt"))) ParseHighScores(files_, In(dir, "high.txt"), findings_);
    // The pictures and scores above are checked even when the script is missing; the maps are
    // known only from the script.
    if (!Text(scriptPath)) return;
    for (const MapSettings& map : ParseCampaignScript(files_, scriptPath, findings_)) CheckScriptMap(dir, script, map);
  }

  // One map of a campaign's script: its settings, the files they name, and whether the
  // map can be won.
  void CheckScriptMap(const std::string& dir, const std::string& script, const MapSettings& map) {
    const int line = map.line;
    const std::string where = "map " + std::to_string(map.mapNumber);
    // The table holds pointers so that the objective can be told from the file names by its
    // address: it names no file, so the limit of 8 characters does not apply to it. Empty values
    // are reported here, and the checks of tileset and screens below pass over them in silence.
    for (auto [value, key] : {std::pair{&map.mapFileName, "filename"}, {&map.tilesetName, "tileset"},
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
    if (!map.objective.empty() && !knownObjective)
      findings_.push_back({script, line, where + ": unknown objective \"" + map.objective + "\""});
    if (!map.tilesetName.empty()) Tileset(dir, map.tilesetName, script, line);
    if (!map.screenWon.empty()) ScreenImage(In(dir, map.screenWon + ".bsp"), script, line);
    if (!map.screenLost.empty()) ScreenImage(In(dir, map.screenLost + ".bsp"), script, line);
    if (!map.mapPicture.empty()) {
      const std::string picturePath = In(dir, MapPictureFile(map.mapPicture));
      if (auto picture = Bytes(picturePath, script, line)) {
        std::string problem = MapPictureProblem(*picture);
        if (!problem.empty()) findings_.push_back({FindingName(picturePath), 0, problem});
      }
    }
    if (!map.music.empty() && !Exists(In(dir, map.music + ".txt")) && !Exists(In("music", map.music + ".txt")))
      findings_.push_back({script, line, where + ": tune \"" + map.music + "\" is neither " +
                                             FindingName(In(dir, map.music + ".txt")) + " nor music/" + map.music +
                                             ".txt; the map plays no music"});
    if (!map.hint.empty()) CheckHint(script, where, map);
    for (auto [value, key] : {std::pair{map.cloudy, "cloudy"}, {map.rainy, "rainy"}}) {
      if (value != 0 && value != 1)
        findings_.push_back({script, line, where + ": \"" + key + "\" other than 0 or 1 shows nothing"});
    }
    auto rows = Map(dir, map.mapFileName, script, line);
    if (!rows) return;
    const std::string mapName = FindingName(In(dir, map.mapFileName + ".dat"));
    // Without a known objective there is nothing to search for, so only the cells are checked.
    if (!knownObjective) {
      Add(CheckMapCells(mapName, *rows));
      return;
    }
    const MapReport& report = Report(mapName, *rows, map.objective);
    Add(report.findings);
    // The report was made for one objective, so the first verdict is the one wanted. A map left
    // unproven is not reported as one that cannot be won.
    const Verdict& verdict = report.verdicts.front().second;
    if (!verdict.winnable && !verdict.unproven)
      findings_.push_back({script, line, where + " (" + map.mapFileName + ", " + map.objective +
                                             ") cannot be won: " + verdict.reason});
  }

  // The hint stands in the banner line's box until the hero's first turn: all of it must
  // fit there, and the font must draw every letter (one it lacks leaves a gap).
  void CheckHint(const std::string& script, const std::string& where, const MapSettings& map) {
    const int line = map.hintLine != 0 ? map.hintLine : map.line;
    const std::string shown = WithoutTrailingBlanks(map.hint);
    if (shown.empty()) {
      findings_.push_back({script, line, where + ": the hint is blank; the banner line shows nothing"});
      return;
    }
    if (shown.size() > static_cast<size_t>(kBannerGlyphs))
      findings_.push_back({script, line, where + ": the hint is " + std::to_string(shown.size()) +
                                             " characters long; the banner line holds " +
                                             std::to_string(kBannerGlyphs)});
    for (size_t i = 0; i < shown.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(shown[i]);
      if (c == ' ' || GlyphIndex(shown[i]) >= 0) continue;
      // Built by appending: g++'s -O3 takes a sum of strings here for an overlapping copy.
      std::string text = where;
      // The position counts from 1. Printable characters are quoted and others given as a number,
      // so the byte E9 appears as "byte 233". The loop ends after the first such character, so a
      // hint gives at most one of these findings.
      text.append(": the hint's character ").append(std::to_string(i + 1)).append(", ");
      if (c > ' ' && c < 127) text.append(1, '\'').append(1, shown[i]).append(1, '\'');
      else text.append("byte ").append(std::to_string(c));
      text.append(", is not in the font");
      findings_.push_back({script, line, text});
      break;
    }
  }

  // A map's findings for one objective (empty for a custom map), searched once however
  // many sections play it.
  const MapReport& Report(const std::string& mapName, const MapRows& rows, const std::string& objective) {
    // try_emplace adds an empty report only when the pair is new, and only then does ReportMap
    // run. The rows are not part of the key, so a name must stand for the same rows during a run.
    // The reference stays good because std::map does not move its elements when others are added.
    auto [at, added] = reports_.try_emplace({mapName, objective});
    if (added) at->second = ReportMap(mapName, rows, objective);
    return at->second;
  }

  void CheckCustom() {
    const std::string dir = "custom";
    // Stopping here gives one finding for a missing directory instead of one for each file
    // expected in it.
    if (!IsDirectory(dir)) {
      findings_.push_back({"custom", 0, "the directory of custom maps is missing"});
      return;
    }
    for (const char* picture : {"gui", "winner1", "loser1"}) ScreenImage(In(dir, std::string(picture) + ".bsp"));
    const std::string listPath = In(dir, "custom.txt");
    const std::string listName = FindingName(listPath);
    if (!Text(listPath)) return;
    CustomLists lists = ParseCustomList(files_, listPath, findings_);
    // The game reads these names 8 characters wide, so a longer name stands for the
    // file named by its first 8.
    const auto nameOfFile = [](const std::string& name) { return WithoutTrailingBlanks(FixedWidth(name, 8)); };
    for (const TextItem& tileset : lists.tilesets) Tileset(dir, nameOfFile(tileset.text), listName, tileset.line);
    for (const TextItem& map : lists.maps) {
      auto rows = Map(dir, nameOfFile(map.text), listName, map.line);
      if (!rows) continue;
      const MapReport& report = Report(FindingName(In(dir, nameOfFile(map.text) + ".dat")), *rows, "");
      Add(report.findings);
      // The player chooses the objective; the map must allow at least one of them.
      std::string reasons;
      bool any = false;
      // An unproven verdict counts as possible, so the map is reported only when every objective
      // in the report is ruled out. The reasons are gathered for all of them but used only then.
      for (const auto& [objective, verdict] : report.verdicts) {
        any |= verdict.winnable || verdict.unproven;
        reasons += (reasons.empty() ? "" : "; ") + objective + ": " + verdict.reason;
      }
      if (!any) findings_.push_back({listName, map.line, "custom map " + map.text + " cannot be won: " + reasons});
    }
  }

  Files files_;
  std::vector<Finding> findings_;
  std::set<std::string> said_;
  std::map<std::pair<std::string, std::string>, MapReport> reports_;
};

}  // namespace

// The exact size is tested first, so that the reads below stay inside the string. The fields are
// the mark at byte 0, the length at 5, the width in bits at 7 and the height at 9.
std::string ScreenImageProblem(const std::string& bytes) {
  if (bytes.size() != kScreenImageFileBytes)
    return "holds " + std::to_string(bytes.size()) + " bytes instead of " + std::to_string(kScreenImageFileBytes);
  if (static_cast<unsigned char>(bytes[0]) != kImageFileMark) return "does not begin with the byte FD";
  if (Word(bytes, 5) != kScreenBufferBytes) return "its length field is not " + std::to_string(kScreenBufferBytes);
  if (Word(bytes, 7) != kScreenBufferWidthBits || Word(bytes, 9) != kScreenHeight) return "is not a 320x200 picture";
  return "";
}

std::string BlockImageProblem(const std::string& bytes, size_t maxBytes) {
  if (bytes.size() < kImageHeaderBytes + 4) return "too short for an image block";
  if (static_cast<unsigned char>(bytes[0]) != kImageFileMark) return "does not begin with the byte FD";
  size_t length = Word(bytes, 5);
  if (bytes.size() != kImageHeaderBytes + length) return "its length field does not match the file";
  if (length > maxBytes) return "the block of " + std::to_string(length) + " bytes is larger than " + std::to_string(maxBytes);
  unsigned widthBits = Word(bytes, 7), height = Word(bytes, 9);
  // The length counts the words for width and height (4 bytes) and then the rows, one byte for
  // each 8 bits of width: 128 bits by 16 rows need 4 + 16 * 16 = 260.
  if (widthBits % 8 != 0 || 4 + widthBits / 8 * height != length) return "its size does not match its length";
  return "";
}

std::string MapPictureProblem(const std::string& bytes) {
  // 1078 is the 14-byte file header, the 40-byte picture header and 256 colours of 4 bytes: 14 +
  // 40 + 1024. Shorter files are refused first, so the header fields read below are in range.
  if (bytes.size() < 1078 || bytes[0] != 'B' || bytes[1] != 'M') return "is not a BMP picture";
  if (Word(bytes, 14) != 40) return "needs the 40-byte BMP header";
  if (Word(bytes, 28) != 8) return "is not an 8-bit picture";
  // Both fields are signed: a BMP with its rows stored from the top down has a negative height,
  // and the next test refuses it along with 0.
  int width = static_cast<int>(Dword(bytes, 18)), height = static_cast<int>(Dword(bytes, 22));
  if (width <= 0 || height <= 0) return "has no pixels";
  if (width % 4 != 0) return "its width is not a multiple of 4 (the game reads rows without padding)";
  if (Dword(bytes, 10) != 1078) return "its pixels do not follow the 256-entry colour table";
  if (width > 240 || height > 120) return "is larger than the map window of 240x120";
  // With the limits above, the product is at most 240 * 120 = 28800, so the largest picture needs
  // 1078 + 28800 = 29878 bytes. Bytes after the pixels are accepted.
  if (bytes.size() < 1078 + static_cast<size_t>(width) * height) return "is shorter than its pixels";
  return "";
}

std::vector<Finding> CheckDataDirectory(const fs::path& root) { return Checker(root).Run(); }

std::vector<Finding> CheckCampaignDirectory(const fs::path& root, const std::string& dir) {
  return Checker(root).RunCampaign(dir);
}

bool IsMapFileName(const fs::path& path) {
  const std::string name = Lower(Utf8Of(path.filename()));
  // The length test keeps out a bare ".dat", and "MAP1.DAT" passes because the name is in lower
  // case by now. The contents are not looked at.
  return name.size() > 4 && name.substr(name.size() - 4) == ".dat" && name != "local.dat" && name != "global.dat";
}

std::vector<Finding> CheckMapFile(const fs::path& path) {
  const fs::path root = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string dosName = Utf8Of(path.filename());
  const std::string shown = Utf8Of(path);
  Files files(root);
  std::vector<Finding> findings;
  MapRows rows;
  try {
    const std::string bytes = FileBytes(files, dosName);
    CheckLineEnds(dosName, bytes, findings);
    rows = ParseMapFile(files, dosName, findings);
    // The objectives the campaign's script beside the map plays it for.
    std::vector<std::string> objectives;
    if (files.FileExists("local.dat") == 1) {
      std::vector<Finding> ignored;
      const std::string stem = Lower(Utf8Of(path.stem()));
      for (const MapSettings& map : ParseCampaignScript(files, "local.dat", ignored)) {
        // The script's name loses its trailing blanks and both sides are in lower case, so "MAP1"
        // in the script matches the file map1.dat.
        bool named = Lower(WithoutTrailingBlanks(map.mapFileName)) == stem;
        bool known = false;
        for (const char* objective : kObjectives) known |= map.objective == objective;
        // Each objective is taken once, in the script's order. Unknown ones are left out, and if
        // none remains the map is checked like a custom one.
        if (named && known && std::find(objectives.begin(), objectives.end(), map.objective) == objectives.end())
          objectives.push_back(map.objective);
      }
    }
    if (objectives.empty()) objectives.push_back("");  // a custom map
    // The map is checked again for each objective, and a finding that does not depend on the
    // objective would come up each time; only its first appearance is kept.
    std::set<std::string> said;
    for (const std::string& objective : objectives) {
      for (const Finding& f : CheckMap(dosName, rows, objective))
        if (said.insert(FormatFinding(f)).second) findings.push_back(f);
    }
  } catch (const FileError& error) {
    findings.push_back({dosName, 0, "cannot be read: " + error.name()});
  }
  // The checks above name the file by dosName; every finding now gets the path as the caller gave
  // it.
  for (Finding& f : findings) f.file = shown;
  return findings;
}

}  // namespace runeward::tools
