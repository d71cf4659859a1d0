/*
 * Builds the JSON picture of a Game and writes it to a file. StateDump gathers the parts from the
 * helpers above it and only reads the game, while WriteStateDump turns the result into text and
 * replaces the target file. Game text goes through ByteText first, because the JSON library throws
 * on strings that are not valid UTF-8.
 */
#include "flow/state_dump.h"

#include <cstdio>
#include <stdexcept>

#include "platform/file_replacement.h"
#include "platform/utf8_path.h"
#include "world/sparks.h"

namespace runeward {

// One character per byte: the byte value as the code point, written as UTF-8.
std::string ByteText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below as
    // ASCII, so the comparison needs the unsigned value.
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Two bytes hold any value up to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

namespace {

using json = nlohmann::ordered_json;

json StateFields(const GameState& s) {
  json state = json::object();
// The field's own name becomes its JSON key, so renaming a field in the state lists also renames
// it in the dump.
#define RUNEWARD_DUMP_NUMBER(name) state[#name] = s.name;
#define RUNEWARD_DUMP_TEXT(name) state[#name] = ByteText(s.name);
  RUNEWARD_STATE_NUMBERS(RUNEWARD_DUMP_NUMBER)
  RUNEWARD_STATE_LONGS(RUNEWARD_DUMP_NUMBER)
  RUNEWARD_STATE_TEXTS(RUNEWARD_DUMP_TEXT)
#undef RUNEWARD_DUMP_NUMBER
#undef RUNEWARD_DUMP_TEXT
  return state;
}

// One string per map row, top row first; the cell at x is character x of the string, not byte x,
// since cells from 0x80 up take two bytes.
json MapRows(const Game& g) {
  json rows = json::array();
  for (int y = 0; y < kMapHeight; ++y) {
    std::string row;
    for (int x = 0; x < kMapWidth; ++x) row += g.mapGrid.Get(x, y);
    rows.push_back(ByteText(row));
  }
  return rows;
}

json Monsters(const Game& g) {
  json monsters = json::array();
  for (const Monster& m : g.monsterTable) {
    monsters.push_back({{"kind", m.kind},
                        {"x", m.x},
                        {"y", m.y},
                        {"facing", m.facing},
                        {"walking", m.walking},
                        {"offsetX", m.offsetX},
                        {"offsetY", m.offsetY},
                        {"direction", m.direction}});
  }
  return monsters;
}

json Sounds(const Game& g) {
  json sounds = json::array();
  for (const audio::SoundRecord& record : g.soundLog.recent) {
    sounds.push_back({{"frame", record.frame},
                      {"time", record.time},
                      {"name", std::string(audio::SoundName(record.sound))}});
  }
  return sounds;
}

}  // namespace

std::string_view ExitName(ExitReason reason) {
  switch (reason) {
    case ExitReason::kFatalStop: return "fatal-stop";
    case ExitReason::kProgramEnd: return "program-end";
    case ExitReason::kScriptEnd: return "script-end";
    case ExitReason::kFrameLimit: return "frame-limit";
  }
  // Reached only by a value outside the enumerators.
  return "fatal-stop";
}

std::string ScreenHash(const Host& host) {
  // Sixteen hex digits and the terminating zero; the format pads small hashes with leading zeros,
  // so the length is fixed.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(host.screen)));
  return text;
}

nlohmann::ordered_json StateDump(const Game& g, std::string_view exit,
                         const std::optional<std::string>& error) {
  // An ordered object keeps its keys as they are first assigned, so moving an assignment below
  // changes the order in the file.
  json dump = json::object();
  dump["exit"] = std::string(exit);
  dump["error"] = error ? json(ByteText(*error)) : json(nullptr);
  dump["frames"] = g.host.framesShown;
  dump["state"] = StateFields(g);
  dump["map"] = MapRows(g);
  dump["monsters"] = Monsters(g);
  dump["effects"] = LiveEffects(g);
  json keys = json::array();
  for (int i = 0; i < kKeyCount; ++i) {
    // Held keys are listed by their index in keyState, in ascending order; with none held the
    // array is empty.
    if (g.keyState[i] != 0) keys.push_back(i);
  }
  dump["keysHeld"] = keys;
  if (auto rows = g.host.TextRows()) {
    json text = json::array();
    for (const std::string& row : *rows) text.push_back(ByteText(row));
    dump["textScreen"] = text;
  } else {
    dump["textScreen"] = nullptr;
  }
  dump["screenHash"] = ScreenHash(g.host);
  dump["sounds"] = Sounds(g);
  json editor = nullptr;
  // The callback fills the value in place; without one, "editor" stays null but the key is still
  // present.
  if (g.editorDump) g.editorDump(editor);
  dump["editor"] = editor;
  // Only after a kept run was watched on a high-score table (W), so every other dump is
  // as it was.
  if (g.lastPlayback) {
    dump["playback"] = {{"reached", g.lastPlayback->reached},
                        {"score", g.lastPlayback->score},
                        {"exit", g.lastPlayback->exit}};
  }
  return dump;
}

void WriteStateDump(const Game& g, const std::filesystem::path& path, std::string_view exit,
                    const std::optional<std::string>& error) {
  // The whole text is built before ReplaceFile is called, so an exception while building it leaves
  // the file at path untouched.
  ReplaceFile(path, StateDump(g, exit, error).dump(2) + '\n');
}

}  // namespace runeward
