#pragma once
// The one Game object: the shared game state and every table of the game at its fixed
// size, zero-filled when it is made, together with the host, the file channels and the
// random generator. Every operation of the game is a free function over it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "audio/audio_sink.h"
#include "audio/sound_log.h"
#include "flow/map_grid.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "world/monster_table.h"
#include "world/sparks.h"

namespace runeward {

// The game state's fields, listed once so that the state dump can name every one.
// Signed 16-bit numbers:
#define RUNEWARD_STATE_NUMBERS(X)                                                      \
  X(heroX) X(heroY) X(heroFacing) X(heroTargetX) X(heroTargetY) X(heroOffsetX)          \
  X(heroOffsetY) X(heroWalking) X(turnTaken)                                            \
  X(keys) X(arrows) X(magic) X(score) X(mapStartScore)                                  \
  X(playMode) X(mapNumber) X(campaignOver) X(mapLoopDone)                               \
  X(night) X(cloudy) X(rainy) X(orcLightenUp) X(trollLightenUp) X(orcGhost) X(trollGhost) \
  X(fastMode) X(burstOn) X(burstX) X(burstY) X(burstSize)                               \
  X(arrowFlying) X(arrowPixelX) X(arrowPixelY) X(barrierFrame)                          \
  X(cloud1X) X(cloud1Y) X(cloud2X) X(cloud2Y) X(cloud1Shaped) X(cloud2Shaped)           \
  X(rainPhase) X(framesThisSecond) X(framesLastSecond)                                  \
  X(targetFrameRate) X(turnDelayDivisor) X(delayDivisor)
// Wider numbers (the pacing's delay may need more than 16 bits to settle):
#define RUNEWARD_STATE_LONGS(X) X(frameDelay)
// Strings:
#define RUNEWARD_STATE_TEXTS(X)                                                        \
  X(campaignDir) X(mapFileName) X(tilesetName) X(objective) X(screenWon) X(screenLost)  \
  X(mapPicture) X(cloud1Shape) X(cloud2Shape) X(lastClockText)

struct GameState {
#define RUNEWARD_NUMBER_FIELD(name) int16_t name = 0;
#define RUNEWARD_LONG_FIELD(name) int32_t name = 0;
#define RUNEWARD_TEXT_FIELD(name) std::string name;
  RUNEWARD_STATE_NUMBERS(RUNEWARD_NUMBER_FIELD)
  RUNEWARD_STATE_LONGS(RUNEWARD_LONG_FIELD)
  RUNEWARD_STATE_TEXTS(RUNEWARD_TEXT_FIELD)
#undef RUNEWARD_NUMBER_FIELD
#undef RUNEWARD_LONG_FIELD
#undef RUNEWARD_TEXT_FIELD
  // The tune the map's "music" key names, empty when it names none. Only the sound
  // follows it, so it is kept out of the lists above and the dump.
  std::string music;
};

// Word arrays that hold pixel blocks (see graphics/image.h).
using Words = std::span<int16_t>;
using ConstWords = std::span<const int16_t>;

inline constexpr int kScreenBufferWords = 32002;  // one 320x200 block, 64004 bytes
inline constexpr int kTileWords = 34;             // one 8x8 block
inline constexpr int kTileCount = 80;
inline constexpr int kBurstWords = 514;           // one 32x32 block
inline constexpr int kFastModeWords = 131;        // one 16x16 block (and one spare word)
inline constexpr int kFontWords = 300;
inline constexpr int kKeyCount = 128;
inline constexpr int kCampaignEntries = 50;
inline constexpr int kCustomMapEntries = 50;
inline constexpr int kCustomTilesetEntries = 10;
inline constexpr int kPaletteBytes = 768;

using Palette = std::array<uint8_t, kPaletteBytes>;

struct CampaignEntry {
  std::string directory = std::string(8, ' ');  // 8 characters; 8 blanks = free
  std::string title = std::string(24, ' ');     // 24 characters
};

struct Game : GameState {
  Game(Host& host, std::filesystem::path dataDir) : host(host), files(std::move(dataDir)) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Host& host;
  Files files;
  Random random;
  std::optional<double> fixedSeed;  // --seed: used instead of the clock

  // Keyboard hook.
  std::array<int16_t, kKeyCount> keyState{};
  int16_t hookInstalled = 0;

  // Pixel arrays.
  std::array<int32_t, 200> rowOffsetTable{};
  std::array<int16_t, kScreenBufferWords> screenBuffer{};
  std::array<int16_t, kTileWords * kTileCount> tileSheet{};
  std::array<int16_t, kBurstWords> burstImage{};
  std::array<int16_t, kFastModeWords> fastModeImage{};
  std::array<int16_t, 2> placeholder{};  // the buffer argument when drawing to the screen
  std::array<int16_t, kFontWords> fontTable{};
  Palette palette{};

  // World.
  MapGrid mapGrid;
  MonsterTable monsterTable{};
  EffectList effectList{};

  // Campaigns and custom maps.
  std::array<CampaignEntry, kCampaignEntries> campaignList{};
  std::array<std::string, kCustomMapEntries> customMapList{};
  std::array<std::string, kCustomTilesetEntries> customTilesetList{};

  // The message of the error screen once it has been shown.
  std::optional<std::string> errorMessage;
  // The row of the text screen's cursor (1-based), for the text-screen printers.
  int textCursorRow = 1;

  // Sound: where it goes (not owned; none: silence), and what has been started.
  audio::AudioSink* audio = nullptr;
  audio::SoundLog soundLog;
  // The map editor's entry points, set by the program that links it (unset: no editor).
  // editMap edits custom\MAP.dat with the tileset chosen on the custom-map setup and
  // leaves the game's state as it found it; editorDump, set while the editor runs, fills
  // the state dump's editor object.
  std::function<void(Game&, const std::string& map, const std::string& tileset)> editMap;
  // editCampaign opens the editor's campaign view on a campaign's folder (from the
  // selector's E) and leaves the game's state as it found it.
  std::function<void(Game&, const std::string& directory)> editCampaign;
  std::function<void(nlohmann::ordered_json&)> editorDump;
};

}  // namespace runeward
