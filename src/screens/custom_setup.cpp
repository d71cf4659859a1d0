#include "screens/selector.h"

#include <algorithm>
#include <array>
#include <string>

#include "state/game_sounds.h"
#include "screens/keys_screen.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "graphics/font.h"

namespace runeward {

namespace {

constexpr int kListChannel = 1;
constexpr int kNameWidth = 8;
const std::string kEndOfList(8, '-');
const std::string kMadeForFile = "custom\\defaults.txt";

constexpr int kRows = 6;
constexpr int kMapRow = 0, kTimeRow = 1, kTilesetRow = 2, kRainRow = 3, kObjectiveRow = 4,
              kCloudsRow = 5;
constexpr int kValueX = 144;
constexpr int kSelectedColour = 54;
constexpr int kOtherColour = 15;
constexpr int kEditKey = 18;  // E

enum class SetupExit { kNone, kEscape, kEnter };

// Stores item i of a list that has room for size entries, the last of them kept for the
// end marker; names beyond the room are read and dropped.
template <size_t N>
void StoreName(std::array<std::string, N>& list, size_t i, const std::string& item) {
  if (i < N - 1) list[i] = item;
}

// Makes sure the list ends with the marker right after its last stored name, so that a
// cursor stepping on until the marker never leaves the list.
template <size_t N>
void CloseList(std::array<std::string, N>& list, size_t stored) {
  for (size_t i = 0; i < stored && i < N; ++i) {
    if (list[i] == kEndOfList) return;
  }
  list[stored < N - 1 ? stored : N - 1] = kEndOfList;
}

// "custom\defaults.txt", when there is one: pairs of a map's name and the name of the
// tileset it was made for, the map named first (one pair a line: "glacier, winter").
// Older games never read it; a pair naming no listed map is passed over.
void ReadMadeFor(Game& g) {
  g.customMapTilesets.fill(std::string());
  if (g.files.FileExists(kMadeForFile) == 0) return;
  g.files.Open(kListChannel, kMadeForFile, OpenMode::kReadText);
  while (!g.files.AtEnd(kListChannel)) {
    const std::string map = g.files.ReadTextItem(kListChannel, kNameWidth);
    if (g.files.AtEnd(kListChannel)) break;
    const std::string tileset = g.files.ReadTextItem(kListChannel, kNameWidth);
    for (size_t i = 0; i < g.customMapList.size() && g.customMapList[i] != kEndOfList; ++i) {
      if (g.customMapList[i] == map) g.customMapTilesets[i] = tileset;
    }
  }
  g.files.Close(kListChannel);
}

// Maps up to the separator (which ends the map list), then tilesets up to the end of
// the file (whose last line, the same separator, ends the tileset list).
void ReadCustomLists(Game& g) {
  g.files.Open(kListChannel, "custom\\custom.txt", OpenMode::kReadText);
  size_t maps = 0;
  for (;;) {
    std::string item = g.files.ReadTextItem(kListChannel, kNameWidth);
    if (item == kEndOfList) break;
    StoreName(g.customMapList, maps++, item);
  }
  CloseList(g.customMapList, std::min(maps, g.customMapList.size() - 1));

  size_t tilesets = 0;
  do {
    std::string item = g.files.ReadTextItem(kListChannel, kNameWidth);
    if (tilesets < g.customTilesetList.size()) g.customTilesetList[tilesets] = item;
    ++tilesets;
  } while (!g.files.AtEnd(kListChannel));
  CloseList(g.customTilesetList, std::min(tilesets, g.customTilesetList.size()));
  g.files.Close(kListChannel);
  ReadMadeFor(g);
}

// The tileset the setup shows a map with until the player chooses one: the one it was
// made for, else the first.
int MadeForTileset(const Game& g, int mapIndex) {
  const std::string& wanted = g.customMapTilesets[mapIndex];
  for (size_t i = 0; !wanted.empty() && i < g.customTilesetList.size(); ++i) {
    if (g.customTilesetList[i] == kEndOfList) break;
    if (g.customTilesetList[i] == wanted) return static_cast<int>(i);
  }
  return 0;
}

// One step back in a list, or on up to the entry before its end marker (an empty list
// stays on its marker); each held key is followed by a wait for all keys to come up.
template <size_t N>
void StepThroughList(Game& g, const std::array<std::string, N>& list, int& index) {
  if (KeyHeld(g, scan::kLeft)) {
    PlaySound(g, audio::Sound::kMenuMove);
    if (index > 0) --index;
    WaitForKeyRelease(g, kAnyKey);
  }
  if (KeyHeld(g, scan::kRight)) {
    PlaySound(g, audio::Sound::kMenuMove);
    const size_t next = static_cast<size_t>(index) + 1;
    if (next < N && list[index] != kEndOfList && list[next] != kEndOfList) ++index;
    WaitForKeyRelease(g, kAnyKey);
  }
}

// A choice of two words: Left the first with the flag 0, Right the second with 1.
void ChooseOfTwo(Game& g, std::string& text, int16_t& flag, const char* off, const char* on) {
  // Held, these keys choose again on every frame; only a change is heard.
  const std::string before = text;
  if (KeyHeld(g, scan::kLeft)) {
    text = off;
    flag = 0;
  }
  if (KeyHeld(g, scan::kRight)) {
    text = on;
    flag = 1;
  }
  if (text != before) PlaySound(g, audio::Sound::kMenuMove);
}

void StepObjective(Game& g) {
  if (KeyHeld(g, scan::kLeft) || KeyHeld(g, scan::kRight)) PlaySound(g, audio::Sound::kMenuMove);
  if (KeyHeld(g, scan::kRight)) {
    if (g.objective == "item") {
      g.objective = "door";
    } else if (g.objective == "killer") {
      g.objective = "item";
    }
    WaitForKeyRelease(g, kAnyKey);
  }
  if (KeyHeld(g, scan::kLeft)) {
    if (g.objective == "item") {
      g.objective = "killer";
    } else if (g.objective == "door") {
      g.objective = "item";
    }
    WaitForKeyRelease(g, kAnyKey);
  }
}

}  // namespace

void RunCustomSetup(Game& g) {
  ReadCustomLists(g);

  int row = 0;
  int mapIndex = 0;
  int tilesetIndex = MadeForTileset(g, 0);
  // Once the player has chosen a tileset, a change of map leaves it as it is.
  bool tilesetChosen = false;
  std::string timeText = "Day";
  std::string rainText = "No";
  std::string cloudsText = "No";
  g.objective = "killer";
  g.cloudy = 0;
  g.rainy = 0;
  g.night = 0;
  WaitForKeyRelease(g, kAnyKey);

  LoadImageFile(g, g.screenBuffer, 0, "custom.bsp");
  const auto background = g.screenBuffer;

  SetupExit exit = SetupExit::kNone;
  while (exit == SetupExit::kNone) {
    g.screenBuffer = background;
    const std::array<std::string, kRows> values = {
        g.customMapList[mapIndex], timeText, g.customTilesetList[tilesetIndex],
        rainText,                  g.objective, cloudsText,
    };
    for (int r = 0; r < kRows; ++r) {
      DrawText(g, 1, values[r], kValueX, 56 + 16 * r, r == row ? kSelectedColour : kOtherColour);
    }
    ShowScreenBuffer(g, g.screenBuffer);
    g.host.Poll(false);

    if (KeyHeld(g, scan::kUp)) {
      PlaySound(g, audio::Sound::kMenuMove);
      if (row > 0) --row;
      WaitForKeyRelease(g, kAnyKey);
    }
    if (KeyHeld(g, scan::kDown)) {
      PlaySound(g, audio::Sound::kMenuMove);
      if (row < kRows - 1) ++row;
      WaitForKeyRelease(g, kAnyKey);
    }
    if (KeyHeld(g, scan::kEsc)) exit = SetupExit::kEscape;
    if (KeyHeld(g, scan::kEnter)) exit = SetupExit::kEnter;
    if (exit != SetupExit::kNone) PlaySound(g, audio::Sound::kMenuChoose);
    // E edits the chosen map, when the program has a map editor.
    if (g.editMap && KeyHeld(g, kEditKey) && g.customMapList[mapIndex] != kEndOfList) {
      WaitForKeyRelease(g, kAnyKey);
      g.editMap(g, g.customMapList[mapIndex], g.customTilesetList[tilesetIndex]);
      WaitForKeyRelease(g, kAnyKey);
    }
    // F1 shows the keys of play, as it does in play.
    if (KeyHeld(g, kKeysScreenKey)) ShowKeysScreen(g);

    switch (row) {
      case kMapRow: {
        const int before = mapIndex;
        StepThroughList(g, g.customMapList, mapIndex);
        if (mapIndex != before && !tilesetChosen) tilesetIndex = MadeForTileset(g, mapIndex);
        break;
      }
      case kTimeRow:
        ChooseOfTwo(g, timeText, g.night, "Day", "Night");
        break;
      case kTilesetRow:
        if (KeyHeld(g, scan::kLeft) || KeyHeld(g, scan::kRight)) tilesetChosen = true;
        StepThroughList(g, g.customTilesetList, tilesetIndex);
        break;
      case kRainRow:
        ChooseOfTwo(g, rainText, g.rainy, "No", "Yes");
        break;
      case kObjectiveRow:
        StepObjective(g);
        break;
      case kCloudsRow:
        ChooseOfTwo(g, cloudsText, g.cloudy, "No", "Yes");
        break;
    }
  }

  if (exit == SetupExit::kEnter) {
    if (g.objective == "door") g.objective = "final_door";
    g.tilesetName = g.customTilesetList[tilesetIndex];
    g.mapFileName = g.customMapList[mapIndex];
    g.playMode = kPlayCustomMap;
  } else {
    g.cloudy = 0;
    g.rainy = 0;
    g.night = 0;
    g.playMode = kPlayNothing;
  }
}

}  // namespace runeward
