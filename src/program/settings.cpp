/*
 * Reads the settings file into a Settings value and a list of messages, and writes the commented
 * template that a player can start from. The ini parser pulls lines through ReadLine and hands
 * each name and value to OnSetting; both work on one Reading, whose line number ties a message to
 * its place. A faulty line leaves the value that was there before, so parsing goes on to the end.
 * Clashes between keys are settled by ShareOutKeys only after the whole text is read, since a
 * later line may bind an action again.
 */
#include "program/settings.h"

#include <ini.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "platform/text.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

// The result is a view into the argument's text, so it must not outlive it. Dropping '\r' lets
// files with Windows line ends read the same as others.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The parser's state: the text it reads line by line (so that every message can name
// its line) and the settings it fills in.
struct Reading {
  // A view of the caller's text that shrinks from the front; the text must stay alive until the
  // parser is done.
  std::string_view rest;
  int line = 0;
  std::vector<int> overlongLines;
  std::vector<int> badLines;  // neither a setting, a section nor a comment
  Settings settings;
  std::array<int, kPlayActionCount> bindingLine{};  // the line that bound each action, or 0
  std::vector<std::pair<int, std::string>> messages;

  // Uses the line being read at this moment. Once parsing is over, messages must be added with a
  // line of their own, as ShareOutKeys and ParseSettings do.
  void Report(const std::string& message) { messages.emplace_back(line, message); }
};

// The settings outside any section, for telling a misplaced one from a mistyped action.
constexpr const char* kSettingNames[] = {"fullscreen", "aspect", "integer_scale",
                                         "scale", "gamepad", "stick_dead_zone",
                                         "sound_volume", "music_volume", "step_sound",
                                         "renderer"};

// A rough test that blank lines pass too. The parser can still refuse a line that passes, such as
// a '[' without its ']', and ParseSettings adds that error from the parser's result.
bool LooksLikeALine(std::string_view line) {
  line = Trimmed(line);
  return line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[' ||
         line.find_first_of("=:") != std::string_view::npos;
}

// Hands the parser one line at a time, like fgets. Leading blanks are dropped, so an
// indented line is a setting of its own rather than the continuation of the one before;
// the part of a line that does not fit the parser's line buffer is dropped and reported.
char* ReadLine(char* buffer, int size, void* stream) {
  auto& reading = *static_cast<Reading*>(stream);
  // A size below 2 would make the subtraction for room wrap around to a huge number.
  if (reading.rest.empty() || size < 2) return nullptr;
  // Blank lines and comments count as well, so the number matches what an editor shows. The parser
  // calls OnSetting for a line before it asks for the next one, which keeps this number right for
  // Report.
  ++reading.line;
  size_t end = reading.rest.find('\n');
  std::string_view line = reading.rest.substr(0, end);
  // A last line without a newline takes all that is left, and the next call then ends the input.
  reading.rest.remove_prefix(end == std::string_view::npos ? reading.rest.size() : end + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // A buffer of 200 bytes leaves room for 198 characters of the line.
  size_t room = static_cast<size_t>(size) - 2;  // a newline and the terminating zero
  if (line.size() > room) {
    reading.overlongLines.push_back(reading.line);
    line = line.substr(0, room);
  }
  std::string_view checked = line;
  // A UTF-8 byte order mark is skipped only for this check, so that a comment or section behind it
  // is recognised; the buffer still gets it. The check sees the shortened line, so an overlong
  // line whose '=' was cut off is reported twice, as too long and as no setting.
  if (reading.line == 1 && checked.starts_with("\xEF\xBB\xBF")) checked.remove_prefix(3);
  if (!LooksLikeALine(checked)) reading.badLines.push_back(reading.line);
  std::memcpy(buffer, line.data(), line.size());
  buffer[line.size()] = '\n';
  buffer[line.size() + 1] = '\0';
  return buffer;
}

std::string Shown(bool value) { return value ? "true" : "false"; }

// On a bad value the field stays as it is, which may be an earlier line's value and not the
// default: "aspect = no" followed by "aspect = maybe" reports that it is using false.
void SetFlag(Reading& r, const std::string& name, std::string_view value, bool& field) {
  std::string v = Lower(value);
  if (v == "true" || v == "yes" || v == "on" || v == "1") {
    field = true;
  } else if (v == "false" || v == "no" || v == "off" || v == "0") {
    field = false;
  } else {
    r.Report("'" + name + "' is true or false, not '" + std::string(value) + "'; using " +
             Shown(field));
  }
}

// Both limits are allowed values. The field changes only when the whole text is one number in
// range, so the message can name the value that stays in use.
void SetNumber(Reading& r, const std::string& name, std::string_view value, int low, int high,
               int& field) {
  int number = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // from_chars stops at the first character that does not fit, so "5x" and "2.5" are caught by
  // comparing the end, and a number too large for an int by the error code.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
      number < low || number > high) {
    r.Report("'" + name + "' is a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not '" + std::string(value) + "'; using " +
             std::to_string(field));
    return;
  }
  field = number;
}

// Serves both the error message and the template, so the two name the same renderers.
std::string RendererList() {
  std::string list;
  for (const char* renderer : kRendererNames) list.append(list.empty() ? "" : ", ").append(renderer);
  return list;
}

// The value is lowered before the search and stored that way, so the names in kRendererNames must
// be lower case to be found.
void SetRenderer(Reading& r, const std::string& name, std::string_view value, std::string& field) {
  const std::string v = Lower(value);
  if (std::find(kRendererNames.begin(), kRendererNames.end(), v) != kRendererNames.end()) {
    field = v;
    return;
  }
  r.Report("'" + name + "' is one of " + RendererList() + ", not '" + std::string(value) +
           "'; using " + field);
}

// A key's name in quotes. (Appended: g++ 12 at -O3 warns, wrongly, of "'" + string.)
std::string QuotedKey(int key) { return std::string("'").append(NameOfKey(key)).append("'"); }

std::string KeyList(const std::vector<int>& keys) {
  std::string list;
  for (int key : keys) list.append(list.empty() ? "" : ", ").append(NameOfKey(key));
  return list.empty() ? "no key" : list;
}

// One line of the [keys] section: an action and one or two keys.
void BindKeys(Reading& r, const std::string& name, std::string_view value) {
  int action = 0;
  while (action < kPlayActionCount && name != kPlayActions[action].name) ++action;
  // A setting written below the [keys] line lands here as if it were an action; it gets a message
  // of its own that says where it belongs.
  if (action == kPlayActionCount) {
    const bool setting = std::find(std::begin(kSettingNames), std::end(kSettingNames), name) !=
                         std::end(kSettingNames);
    r.Report(setting ? "'" + name + "' belongs above the [keys] line; ignored"
                     : "unknown action '" + name + "' in [keys]; ignored");
    return;
  }
  // Worked out before anything changes: these are the action's present keys, from an earlier line
  // of the file or from the defaults.
  const std::string keeping = "; keeping " + KeyList(r.settings.keys.KeysOf(action));
  const std::vector<std::string_view> words = SplitWords(value, ", \t");
  // Words are counted before repeats are removed, so a key written twice counts as two words here,
  // although it is stored once below.
  if (words.empty() || words.size() > kMaxKeysPerAction) {
    r.Report("'" + name + "' takes one or two keys, not '" + std::string(value) + "'" + keeping);
    return;
  }
  // Keys are collected first and bound only when every word has passed. One unknown or reserved
  // key therefore rejects the whole line, and the action keeps its keys and its earlier binding
  // line.
  std::vector<int> keys;
  for (const std::string_view view : words) {
    const std::string word(view);
    const std::optional<int> key = KeyOfName(word);
    if (!key) {
      r.Report("unknown key '" + word + "' for '" + name +
               "' (keys are named like a, space, kp8, lctrl)" + keeping);
      return;
    }
    if (std::optional<std::string> why = KeyReservedFor(*key)) {
      r.Report("'" + word + "' cannot be bound: " + *why + keeping);
      return;
    }
    if (std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
  }
  // A later line for the same action replaces both its keys and its line number, so only the last
  // valid line takes part in ShareOutKeys.
  r.settings.keys.Bind(action, keys);
  r.bindingLine[action] = r.line;
}

// Gives every key to one action at most. Of two lines that bind a key, the first keeps
// it; a key written in the file is taken from the action that had it by default.
void ShareOutKeys(Reading& r) {
  KeyBindings& bindings = r.settings.keys;
  const KeyBindings defaults;
  auto name = [](int action) { return std::string("'") + kPlayActions[action].name + "'"; };
  std::vector<int> written;
  for (int action = 0; action < kPlayActionCount; ++action) {
    if (r.bindingLine[action] > 0) written.push_back(action);
  }
  // Each line binds one action, so no two numbers are equal and the order is fixed.
  std::sort(written.begin(), written.end(),
            [&](int a, int b) { return r.bindingLine[a] < r.bindingLine[b]; });

  std::map<int, int> owner;  // key -> the written action that has it
  for (int action : written) {
    std::vector<int> kept;
    std::vector<std::string> clashes;
    for (int key : bindings.KeysOf(action)) {
      auto it = owner.find(key);
      if (it == owner.end()) {
        kept.push_back(key);
      } else {
        clashes.push_back(QuotedKey(key) + " is bound to " + name(it->second) +
                          " on line " + std::to_string(r.bindingLine[it->second]) + " already");
      }
    }
    // Copied because the entry may be set to 0 just below, while the messages still need the line.
    const int line = r.bindingLine[action];
    if (kept.empty()) {
      // The action now counts as unwritten, so the second pass may take some of these default keys
      // away again and report it. It owns nothing in the map, so the line number looked up for an
      // owner is never 0.
      r.bindingLine[action] = 0;  // as good as not written: the defaults, if free
      bindings.Bind(action, defaults.KeysOf(action));
    } else {
      for (int key : kept) owner[key] = action;
      bindings.Bind(action, kept);
    }
    const std::string outcome = kept.empty() ? " keeps its default keys"
                                             : " gets only " + KeyList(kept);
    for (const std::string& clash : clashes) {
      r.messages.emplace_back(line, clash + "; " + name(action) + outcome);
    }
  }

  for (int action = 0; action < kPlayActionCount; ++action) {
    if (r.bindingLine[action] > 0) continue;
    std::vector<int> kept;
    for (int key : bindings.KeysOf(action)) {
      auto it = owner.find(key);
      if (it == owner.end()) {
        kept.push_back(key);
        continue;
      }
      // True only at the action's last key when none before it was kept, so the warning appears
      // once: if both of two keys are taken, the second message carries it. This reads the old
      // keys, which is why Bind waits until the loop is over.
      const bool none = kept.empty() && bindings.KeysOf(action).back() == key;
      r.messages.emplace_back(r.bindingLine[it->second],
                              QuotedKey(key) + " is now the key of " + name(it->second) +
                                  ", no longer of " + name(action) +
                                  (none ? ", which has no key left" : ""));
    }
    bindings.Bind(action, kept);
  }
}

// Called by the parser once for each name and value. Names are lowered here and the section is
// compared in lower case, so "[Keys]" and "Scale" work; values go on as written, so that messages
// can quote them. A setting given twice takes its last valid value.
int OnSetting(void* user, const char* section, const char* rawName, const char* rawValue) {
  auto& r = *static_cast<Reading*>(user);
  std::string name = Lower(Trimmed(rawName ? rawName : ""));
  std::string_view value = Trimmed(rawValue ? rawValue : "");
  Settings& s = r.settings;
  if (section && Lower(section) == "keys") {
    BindKeys(r, name, value);
  } else if (section && *section) {
    r.Report("unknown setting '" + name + "' in section [" + section + "]; ignored");
  } else if (name == "fullscreen") {
    SetFlag(r, name, value, s.fullscreen);
  } else if (name == "aspect") {
    SetFlag(r, name, value, s.aspect);
  } else if (name == "integer_scale") {
    SetFlag(r, name, value, s.integerScale);
  } else if (name == "scale") {
    SetNumber(r, name, value, kMinScale, kMaxScale, s.scale);
  } else if (name == "gamepad") {
    SetFlag(r, name, value, s.gamepad);
  } else if (name == "stick_dead_zone") {
    SetNumber(r, name, value, kMinDeadZone, kMaxDeadZone, s.stickDeadZone);
  } else if (name == "sound_volume") {
    SetNumber(r, name, value, 0, kMaxVolume, s.soundVolume);
  } else if (name == "music_volume") {
    SetNumber(r, name, value, 0, kMaxVolume, s.musicVolume);
  } else if (name == "step_sound") {
    SetFlag(r, name, value, s.stepSound);
  } else if (name == "renderer") {
    SetRenderer(r, name, value, s.renderer);
  } else {
    r.Report("unknown setting '" + name + "'; ignored");
  }
  return 1;  // every line is reported by itself; the parser goes on
}

}  // namespace

SettingsResult ParseSettings(std::string_view text, const std::string& fileName) {
  Reading reading;
  reading.rest = text;
  // The result is the number of the first line with an error, 0 for none, or negative when the
  // parser itself failed; only a positive one names a line. The search below keeps a line that
  // ReadLine has already noted from being reported twice.
  int firstBadLine = ini_parse_stream(ReadLine, &reading, OnSetting, &reading);
  // The parser names only the first line it could not read; the reader has seen them all.
  if (firstBadLine > 0 && std::find(reading.badLines.begin(), reading.badLines.end(),
                                    firstBadLine) == reading.badLines.end()) {
    reading.badLines.push_back(firstBadLine);
  }
  // Needs the binding lines of the whole file, so it cannot run any earlier.
  ShareOutKeys(reading);
  for (int line : reading.badLines) {
    reading.messages.emplace_back(
        line, "not a setting (a line is 'name = value', '[section]' or a comment); ignored");
  }
  for (int line : reading.overlongLines) {
    reading.messages.emplace_back(line, "line too long; only its beginning was read");
  }
  // Messages were gathered by kind; this puts them in the order of the file. The stable sort keeps
  // messages for the same line in the order they were added.
  std::stable_sort(reading.messages.begin(), reading.messages.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  SettingsResult result;
  result.settings = reading.settings;
  for (const auto& [line, message] : reading.messages) {
    result.messages.push_back(fileName + ":" + std::to_string(line) + ": " + message);
  }
  return result;
}

SettingsResult LoadSettingsFile(const std::filesystem::path& path) {
  std::error_code error;
  // A missing file is the normal case of a player without settings: defaults and no message. An
  // error while looking for it also counts as missing.
  if (!std::filesystem::exists(path, error)) return {};
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that exists but does not open leaves the stream failed without being at its end. That
  // gives a message along with the defaults.
  if (!in && !in.eof()) {
    SettingsResult result;
    result.messages.push_back(Utf8Of(path) + ": cannot be read; using the default settings");
    return result;
  }
  return ParseSettings(text, Utf8Of(path));
}

namespace {

// The action lines are built from kPlayActions, so names, descriptions and default keys follow
// that table. The [keys] line is not commented out: removing a ';' below it is enough to bind an
// action. An action with a single default key has a null second entry.
std::string KeysTemplate() {
  std::string text =
      "\n"
      "; The keys of play: one or two keys for each action, named by their place on a US\n"
      "; keyboard: a to z, 0 to 9, space, escape, tab, backspace, up, down, left, right,\n"
      "; kp0 to kp9, kpplus, kpminus, kpmultiply, kpdivide, kpperiod, lctrl, rctrl,\n"
      "; lshift, rshift, lalt, ralt, f1 to f8, f10, insert, delete, home, end, pageup,\n"
      "; pagedown, minus, equals, leftbracket, rightbracket, backslash, semicolon,\n"
      "; apostrophe, grave, comma, period, slash. The walk keys and the key that leaves\n"
      "; the map work in the menus too; a default key given to another action does only\n"
      "; that action's work. Enter, C, F9, F11 and F12 keep their own work.\n"
      "[keys]\n";
  for (const PlayAction& action : kPlayActions) {
    text += std::string("; ") + action.description + "\n;" + action.name + " = " + action.keys[0];
    if (action.keys[1]) text += std::string(", ") + action.keys[1];
    text += "\n";
  }
  return text;
}

}  // namespace

// The values shown come from a default Settings, so the text keeps up with the defaults. Read back
// unchanged it sets nothing, since every line is blank, a comment or the [keys] header. The keys
// must stay last: a setting placed after that header would be taken for an action.
std::string SettingsTemplate() {
  const Settings d;
  return "; Runeward settings. Remove the ';' in front of a line to change it; options on\n"
         "; the command line (see runeward --help) win over what is written here.\n"
         "\n"
         "; Start on the whole desktop (Alt+Enter or F11 switch while playing).\n"
         ";fullscreen = " + Shown(d.fullscreen) + "\n"
         "; Show the picture as 4:3, as the original display did (false: square pixels).\n"
         ";aspect = " + Shown(d.aspect) + "\n"
         "; Scale by whole numbers only, so that every pixel has the same size.\n"
         ";integer_scale = " + Shown(d.integerScale) + "\n"
         "; The starting window is this many times 320x240, " + std::to_string(kMinScale) +
         " to " + std::to_string(kMaxScale) + ".\n"
         ";scale = " + std::to_string(d.scale) + "\n"
         "; Game controllers play the part of the keyboard.\n"
         ";gamepad = " + Shown(d.gamepad) + "\n"
         "; How far (percent) a stick must be pushed before it counts, " +
         std::to_string(kMinDeadZone) + " to " + std::to_string(kMaxDeadZone) + ".\n"
         ";stick_dead_zone = " + std::to_string(d.stickDeadZone) + "\n"
         "; How loud the sound effects and the music are, 0 (silent) to " +
         std::to_string(kMaxVolume) + " percent; F9 mutes both and brings them back.\n"
         ";sound_volume = " + std::to_string(d.soundVolume) + "\n"
         ";music_volume = " + std::to_string(d.musicVolume) + "\n"
         "; The hero's steps are heard (false: every other sound, but not the steps).\n"
         ";step_sound = " + Shown(d.stepSound) + "\n"
         "; How the window draws: " + RendererList() + ".\n"
         "; auto takes the system's best; a renderer that fails gives way to software.\n"
         ";renderer = " + d.renderer + "\n" + KeysTemplate();
}

// On Windows each "\n" becomes "\r\n", so the result has to be written in binary mode; a text-mode
// stream would add a second '\r'. Elsewhere the template is returned as it is.
std::string SettingsTemplateFile() {
  std::string text = SettingsTemplate();
#ifdef _WIN32
  std::string dos;
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  text = std::move(dos);
#endif
  return text;
}

}  // namespace runeward
