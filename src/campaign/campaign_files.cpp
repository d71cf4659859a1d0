/*
 * Reads the campaign, map and score files with TextFile and turns their faults into findings. The
 * parsers append to the caller's list without clearing it and go on after a fault where they can,
 * so one run may report several, and they return what they read even then. The campaign script
 * goes through shared section functions, with FileItems handing them the items and turning faults
 * into findings, while the other parsers loop over the reader themselves. Each parser opens its
 * own reader, so no reading position is shared between them.
 */
#include "campaign/campaign_files.h"

#include <optional>
#include <regex>

#include "flow/campaign_script.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward::tools {

const std::array<const char*, 7> kObjectives = {"killer",     "leave_east",  "leave_west", "leave_north",
                                                "leave_south", "final_door", "item"};

std::string FormatFinding(const Finding& finding) {
  std::string where = finding.file;
  if (finding.line > 0) {
    // Appended: g++ 12 at -O3 warns, wrongly, of ":" + string.
    where.append(":").append(std::to_string(finding.line));
    if (finding.column > 0) where.append(":").append(std::to_string(finding.column));
  }
  return where + ": " + (finding.severity == Severity::kWarning ? "warning: " : "") + finding.message;
}

void CheckLineEnds(const std::string& file, const std::string& bytes, std::vector<Finding>& out) {
  int line = 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    // The test for i == 0 comes first because an LF at the very start has no byte before it to
    // look at.
    if (i == 0 || bytes[i - 1] != '\r') {
      out.push_back({file, line, "line ends with LF alone; the game needs CR LF"});
      return;
    }
    ++line;
  }
}

std::vector<CampaignEntry> ParseCampaignList(Files& files, const std::string& dosPath,
                                             std::vector<Finding>& out) {
  const std::string file = FindingName(dosPath);
  std::vector<CampaignEntry> entries;
  TextFile reader(files, dosPath);
  if (reader.AtEnd()) {
    out.push_back({file, 0, "the campaign list is empty"});
    return entries;
  }
  // The game reads pairs until no byte is left after a title.
  while (!reader.AtEnd()) {
    auto directory = reader.ReadItem();
    auto title = reader.ReadItem();
    // Items are taken in pairs, so an odd count shows here: three items give one entry and one
    // finding.
    if (!title) {
      out.push_back({file, directory->line, "a campaign directory without its title (or an empty line at the end)"});
      break;
    }
    CampaignEntry entry{directory->text, title->text, directory->line};
    if (entry.directory.empty()) out.push_back({file, entry.line, "empty campaign directory name"});
    if (entry.directory.size() > 8)
      out.push_back({file, entry.line, "directory \"" + entry.directory + "\" is longer than 8 characters"});
    if (entry.title.size() > 24)
      out.push_back({file, title->line, "title \"" + entry.title + "\" is longer than 24 characters"});
    for (char c : entry.title) {
      // The blank is let through before the font is asked. One finding a title is enough, so the
      // loop stops at the first character without a glyph.
      if (c != ' ' && GlyphIndex(c) < 0) {
        out.push_back({file, title->line, std::string("title has the character '") + c + "', which the font cannot draw"});
        break;
      }
    }
    // Case and trailing blanks are taken away first, so "Empty  " is caught as well.
    if (Lower(WithoutTrailingBlanks(entry.directory)) == "empty")
      out.push_back({file, entry.line, "a campaign named \"empty\" cannot be chosen"});
    if (Lower(WithoutTrailingBlanks(entry.directory)) == "custom")
      out.push_back({file, entry.line, "\"custom\" is the built-in entry for custom maps"});
    // An entry with findings is kept too, so the caller sees the list as it is written and the
    // count below includes it.
    entries.push_back(entry);
  }
  if (entries.size() > 16)
    out.push_back({file, 0, "more than 16 campaigns do not fit on the selector screen"});
  return entries;
}

namespace {

std::string Opening(int n) { return "[MAP" + std::to_string(n) + "]"; }
std::string Closing(int n) { return "[/MAP" + std::to_string(n) + "]"; }

// A section's items from a file of its own, with the game's reading of it, where what
// would stop the game is reported as findings instead.
class FileItems : public SectionItems {
 public:
  // Everything but the section number is held by reference, so the reader, file name, map and
  // findings must outlive this object. ParseCampaignScript makes a new one for each section.
  FileItems(TextFile& reader, const std::string& file, int n, MapSettings& map, std::vector<Finding>& out)
      : reader_(reader), file_(file), n_(n), map_(map), out_(out) {}

  std::optional<SectionItem> Next() override {
    auto item = reader_.ReadItem();
    if (!item) return std::nullopt;
    return SectionItem{item->text, item->line};
  }
  bool AtEnd() override { return reader_.AtEnd(); }

  // A broken value is reported, and when it is the closing item the section ends there.
  Value ReadValue(const SectionItem& key, const ScriptSetting& setting, GameState& map) override {
    // Values go into the `map` passed in, through the member pointer that the setting's kind
    // selects. What only the tools keep, such as the hint's line, goes into map_. A file that ends
    // before the value gives kFileEnd and no finding here.
    std::string value;
    bool good = false;
    if (setting.value == SettingValue::kText) {
      auto item = reader_.ReadItem();
      if (!item) return Value::kFileEnd;
      value = item->text;
      // A text that begins with '[' is taken for a section mark, not a value. The setting then
      // keeps what it held before.
      good = !value.empty() && value[0] != '[';
      if (good && setting.text == &GameState::hint) map_.hintLine = item->line;
      if (good) map.*(setting.text) = value;
      else out_.push_back({file_, key.line, "key \"" + key.text + "\" has no value"});
    } else {
      auto number = reader_.ReadInteger();
      if (!number) return Value::kFileEnd;
      value = number->text;
      good = number->valid;
      if (good) map.*(setting.number) = static_cast<int16_t>(number->value);
      else out_.push_back({file_, number->line, "value \"" + value + "\" of \"" + key.text + "\" is not a number"});
    }
    // A key without a value takes the next item in its place. If in section 3 that item is
    // [/MAP3], the section's end has just been used up, and kSectionEnd says so; otherwise reading
    // would go on in search of it. Any other broken value is passed over.
    return !good && value == Closing(n_) ? Value::kSectionEnd : Value::kRead;
  }

  // Each key the game knows, and each other item, in the order written (for the editor).
  void KeyFound(const SectionItem& key, const ScriptSetting& setting) override {
    // The name comes from the setting and not from the file, so the list has one spelling for a
    // key however it was written.
    map_.items.push_back({setting.key, "", key.line});
  }

  void NotAKey(const SectionItem& item) override {
    const std::string lower = Lower(item.text);
    // Both tests ask whether the item begins with the mark. In lower case they also catch "[Map2]"
    // or a closing item in the wrong case. Such a mark is reported but not listed among the items,
    // unlike an unknown key.
    if (lower.rfind("[map", 0) == 0 || lower.rfind("[/map", 0) == 0) {
      out_.push_back({file_, item.line, "\"" + item.text + "\" inside " + Opening(n_) + "; expected " + Closing(n_)});
    } else {
      out_.push_back({file_, item.line, "unknown key \"" + item.text + "\""});
      map_.items.push_back({"", item.text, item.line});
    }
  }

  void TuneReadAsKey(const SectionItem& key, const SectionItem& name) override {
    // When the closing item stands where the tune's name should be, the name is missing, so the
    // finding points at the key's line and not at the name's.
    if (name.text == Closing(n_)) {
      out_.push_back({file_, key.line, "key \"" + key.text + "\" has no value"});
    } else {
      out_.push_back({file_, name.line, "tune \"" + name.text + "\" is named like a key, so the game reads it as "
                                        "that key and plays no tune of that name"});
    }
  }

 private:
  TextFile& reader_;
  const std::string& file_;
  int n_;
  MapSettings& map_;
  std::vector<Finding>& out_;
};

// Sections beyond the first gap are never played.
void FindUnreachedSections(Files& files, const std::string& dosPath, size_t played, std::vector<Finding>& out) {
  // Static, so that the pattern is compiled once and not at each call.
  static const std::regex kOpening(R"(\[MAP([0-9]+)\])");
  TextFile reader(files, dosPath);
  while (auto item = reader.ReadItem()) {
    std::smatch m;
    // The whole item must match, so the number is converted only when there are digits. With 2
    // maps played, [MAP4] is reported and [MAP1] is not.
    if (std::regex_match(item->text, m, kOpening) && std::stoi(m[1].str()) > static_cast<int>(played)) {
      out.push_back({FindingName(dosPath), item->line,
                     item->text + " is never reached: the campaign ends after map " + std::to_string(played)});
    }
  }
}

}  // namespace

std::vector<MapSettings> ParseCampaignScript(Files& files, const std::string& dosPath,
                                             std::vector<Finding>& out) {
  const std::string file = FindingName(dosPath);
  std::vector<MapSettings> maps;
  // Lives outside the loop on purpose: what ClearSectionSettings leaves alone carries over from
  // one map to the next. Made anew for each section, it would lose those settings.
  MapSettings current;
  for (int n = 1;; ++n) {
    // A new reader for each number, so every search starts at the top of the file. The first
    // number that is not found ends the campaign: after [MAP1] and [MAP3] alone, one map is
    // returned.
    TextFile reader(files, dosPath);
    FileItems items(reader, file, n, current, out);
    const std::optional<SectionItem> opening = FindSection(items, Opening(n));
    if (!opening) break;
    current.mapNumber = static_cast<int16_t>(n);
    current.line = opening->line;
    ClearSectionSettings(current);
    // The hint's line and the item list describe a single section, so they must not carry over as
    // settings do.
    current.hintLine = 0;
    current.items.clear();
    // An unclosed section is not added and ends the reading, but the maps before it are still
    // returned.
    if (!ReadSectionSettings(items, current, Closing(n))) {
      out.push_back({file, opening->line, Opening(n) + " is never closed by " + Closing(n)});
      break;
    }
    maps.push_back(current);
  }
  if (maps.empty()) {
    out.push_back({file, 0, "the script has no section [MAP1]"});
  } else {
    FindUnreachedSections(files, dosPath, maps.size(), out);
  }
  return maps;
}

CustomLists ParseCustomList(Files& files, const std::string& dosPath, std::vector<Finding>& out) {
  const std::string file = FindingName(dosPath);
  CustomLists lists;
  TextFile reader(files, dosPath);
  const std::string separator = "--------";
  bool separated = false;
  while (auto item = reader.ReadItem()) {
    // Compared at a width of 8, so a line of more than eight dashes separates too.
    if (FixedWidth(item->text, 8) == separator) {
      separated = true;
      break;
    }
    lists.maps.push_back(*item);
  }
  if (!separated) {
    out.push_back({file, 0, "the map names are not followed by a \"--------\" line"});
    // Without a separator all names have gone into the map list, so checks of the tilesets would
    // only repeat this fault.
    return lists;
  }
  bool closed = false;
  while (auto item = reader.ReadItem()) {
    if (FixedWidth(item->text, 8) == separator) {
      // Must be asked right after the dashes are read: it is true only if nothing follows them.
      closed = reader.AtEnd();
      if (!closed) out.push_back({file, item->line, "the closing \"--------\" line is not the last line"});
      break;
    }
    lists.tilesets.push_back(*item);
  }
  // After dashes that are not the last line the reader is not at its end, so that fault is not
  // reported a second time here.
  if (!closed && reader.AtEnd())
    out.push_back({file, 0, "the tileset names are not closed by a \"--------\" line"});
  if (lists.maps.empty()) out.push_back({file, 0, "no custom map is listed"});
  if (lists.tilesets.empty()) out.push_back({file, 0, "no custom tileset is listed"});
  if (lists.maps.size() > 49) out.push_back({file, 0, "more than 49 map names"});
  if (lists.tilesets.size() > 9) out.push_back({file, 0, "more than 9 tileset names"});
  // Both lists keep the same rules for names, so one loop goes over pointers to the two.
  for (const auto* list : {&lists.maps, &lists.tilesets}) {
    for (const TextItem& name : *list) {
      if (name.text.size() > 8) out.push_back({file, name.line, "name \"" + name.text + "\" is longer than 8 characters"});
      if (name.text.empty()) out.push_back({file, name.line, "empty name"});
    }
  }
  return lists;
}

// Goes over the file twice: first over its raw bytes, for findings with the lines and columns a
// person sees in an editor, then item by item for the rows returned. The items alone would not do,
// since commas and leading blanks are gone from them.
MapRows ParseMapFile(Files& files, const std::string& dosPath, std::vector<Finding>& out) {
  const std::string file = FindingName(dosPath);
  TextFile reader(files, dosPath);
  // What a person wrote, line by line.
  std::vector<std::string> lines;
  std::string line;
  for (char c : reader.bytes()) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  // A last row without a line end still counts, while a line end after the last row adds no empty
  // one.
  if (!line.empty()) lines.push_back(line);
  // Lines after the fifteenth are not looked at, and a row may get several findings.
  for (size_t y = 0; y < lines.size() && y < kMapHeight; ++y) {
    const std::string& row = lines[y];
    const int n = static_cast<int>(y) + 1;
    // The column is that of the first cell too many, 31.
    if (row.size() > kMapWidth) out.push_back({file, n, "row is longer than 30 cells", kMapWidth + 1});
    // In "AB,CD" the comma is found at index 2, which is column 3, as columns count from 1.
    if (size_t comma = row.find(','); comma != std::string::npos)
      out.push_back({file, n, "a comma ends the row early", static_cast<int>(comma) + 1});
    if (!row.empty() && (row[0] == ' ' || row[0] == '\t'))
      out.push_back({file, n, "row begins with a blank, which the game drops", 1});
    if (!row.empty() && row[0] == '"') out.push_back({file, n, "row begins with a double quote", 1});
    if (row.empty()) out.push_back({file, n, "empty row"});
  }
  if (lines.size() < kMapHeight) out.push_back({file, 0, "fewer than 15 rows"});

  // What the game reads.
  MapRows rows;
  for (auto& row : rows) {
    auto item = reader.ReadItem();
    // A missing item becomes a row of blanks, so all 15 rows are filled even when the file is
    // short or empty.
    row = FixedWidth(item ? std::string_view(item->text) : std::string_view(), kMapWidth);
  }
  return rows;
}

std::vector<HighScore> ParseHighScores(Files& files, const std::string& dosPath,
                                       std::vector<Finding>& out) {
  const std::string file = FindingName(dosPath);
  std::vector<HighScore> table;
  TextFile reader(files, dosPath);
  for (int i = 0; i < 10; ++i) {
    auto name = reader.ReadItem();
    auto score = reader.ReadInteger();
    // A name without its score is dropped, so each entry in the table has both.
    if (!name || !score) {
      out.push_back({file, 0, "fewer than ten entries"});
      break;
    }
    if (name->text.size() > 8) out.push_back({file, name->line, "name longer than 8 characters"});
    if (!score->valid) out.push_back({file, score->line, "score \"" + score->text + "\" is not a number"});
    // Kept even when the score is no number, so the order check below compares whatever value the
    // reader gave for it.
    table.push_back({FixedWidth(name->text, 8), score->value});
  }
  for (size_t i = 1; i < table.size(); ++i) {
    // Equal scores are in order. One finding covers the table: 900, 500, 700, 800 stops at 700.
    if (table[i].score > table[i - 1].score) {
      out.push_back({file, 0, "scores are not in descending order"});
      break;
    }
  }
  return table;
}

}  // namespace runeward::tools
