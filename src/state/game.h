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
#include <vector>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "state/audio_sink.h"
#include "state/sound_log.h"
#include "state/map_grid.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/random.h"
#include "state/monster_table.h"
#include "state/effect_list.h"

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
  // The text the map's "hint" key gives, shown in the banner line in place of the
  // objective until the hero's first turn on the map; empty: none. The screen shows it,
  // so the dump's screen hash does; it is kept out of the lists above like the tune.
  std::string hint;
};

// What the selector leaves in playMode: a campaign to play, a custom map to play, or
// nothing (back to the selector). The state dump gives it as its number.
enum PlayMode : int16_t { kPlayCampaign = 0, kPlayCustomMap = 1, kPlayNothing = 2 };

// How the play loop ended: the map (or, in a campaign, its last map) won or lost, or
// left with the quit key.
enum class MapEnd { kWon, kLost, kLeft };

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
inline constexpr int kBannerWords = 2 + 320 * 8 / 2;  // one 320x8 block: the banner line

using Palette = std::array<uint8_t, kPaletteBytes>;

struct CampaignEntry {
  std::string directory = std::string(8, ' ');  // 8 characters; 8 blanks = free
  std::string title = std::string(24, ' ');     // 24 characters
};

// A table entry by its name (8 characters) and score.
struct KeptEntry {
  std::string name;
  int16_t score = 0;
  bool operator==(const KeptEntry&) const = default;
};

// Where a campaign was left (state/campaign_place.h): the map, the score it began with,
// a fingerprint of the campaign's files, and the table entry the run made when it was
// last left, if it made one.
struct CampaignPlace {
  int16_t map = 1;
  int16_t startScore = 0;
  std::string files;
  std::optional<KeptEntry> entry;
  bool operator==(const CampaignPlace&) const = default;
};
// The places of a player's folder, by campaign directory (lower case).
using CampaignPlaces = std::vector<std::pair<std::string, CampaignPlace>>;

// How a kept run played back ended: whether it came to its table with its score.
struct PlaybackEnd {
  bool reached = false;
  int16_t score = 0;     // mapStartScore at its table (0 when it never came there)
  std::string exit;      // the dump's name of the way it ended
  bool operator==(const PlaybackEnd&) const = default;
};

// The pixels a cloud's recorded walk visits relative to its anchor, each with the
// number of its visits, as the weather counts them from the walk's text (`shape`) to
// replay the walk every frame (world/weather.cpp). Made again whenever the text is not
// the one it was counted from; nothing else reads it.
struct CloudVisits {
  static constexpr int kMost = 400;  // one visit for each step of the walk
  struct Visit {
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t times = 0;
  };
  bool counted = false;
  std::string shape;
  int count = 0;
  std::array<Visit, kMost> visits{};
};

struct Game : GameState {
  Game(Host& host, std::filesystem::path dataDir) : host(host), files(std::move(dataDir)) {
    soundLog.clockAtStart = host.SecondsSinceMidnight();
  }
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
  // The banner line with the map's hint, drawn over the objective while hintOnScreen is
  // 1; mapsSetUp counts the backgrounds built, so that a turn that starts a new map
  // leaves that map's hint in view.
  std::array<int16_t, kBannerWords> hintBanner{};
  int16_t hintOnScreen = 0;
  int64_t mapsSetUp = 0;

  // World.
  MapGrid mapGrid;
  MonsterTable monsterTable{};
  EffectList effectList{};
  std::array<CloudVisits, 2> cloudVisits{};  // of cloud 1 and cloud 2

  // Campaigns and custom maps.
  std::array<CampaignEntry, kCampaignEntries> campaignList{};
  std::array<std::string, kCustomMapEntries> customMapList{};
  std::array<std::string, kCustomTilesetEntries> customTilesetList{};
  // The tileset each custom map was made for, from "custom\defaults.txt" (empty: none),
  // by the map's index in customMapList.
  std::array<std::string, kCustomMapEntries> customMapTilesets{};

  // How the map being played last ended (kept out of the dump: the play loop's outcome).
  MapEnd mapEnd = MapEnd::kLeft;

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
  // The lines of the keys screen (F1 in play), as the window's keys and controllers
  // stand; unset: the game's own keys.
  std::function<std::vector<std::string>()> keyHelp;

  // Campaigns continued over several sittings (flow/campaign_place.h): the folder of the
  // kept places (empty: none are kept), the map the selector's R starts the chosen
  // campaign at (0: the first), and the table entry the run made when it was last left.
  std::filesystem::path placesDir;
  int16_t continueMap = 0;
  std::optional<KeptEntry> runEntry;
  // The places kept when the session first continued a campaign (unset before): a run
  // it keeps from then on replays from them.
  std::optional<CampaignPlaces> sessionPlaces;

  // Kept runs (flow/kept_runs.h): the session's recording so far, as an input script
  // (unset: no run is kept); the high-score tables the session has come to; a replay's
  // stop when it comes to a table; how the last run watched on the table ended.
  std::function<std::string()> runRecording;
  int tablesShown = 0;
  std::function<void(Game&)> atHighScores;
  std::optional<PlaybackEnd> lastPlayback;
  // Plays the run kept in the file (a DOS path) back on the game's own screen, from the
  // high-score table; set by the program that can (unset: W offers nothing).
  std::function<PlaybackEnd(Game&, const std::string& runFile)> watchRun;
};

}  // namespace runeward
