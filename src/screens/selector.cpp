#include "screens/selector.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "state/game_sounds.h"
#include "state/campaign_place.h"
#include "graphics/blitters.h"
#include "graphics/draw_block_args.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/text.h"
#include "graphics/font.h"

namespace runeward {

namespace {

constexpr int kVisibleEntries = 17;     // titles at y = 9, 20, ... 185: the last fits
constexpr int kTitleColour = 0;
constexpr int kCursorX = 236;
constexpr int kCursorWords = kCursorImageBytes / 2;
constexpr int kPlaceX = 46;       // the map of a kept place, left of its title
constexpr int kLastHintY = 120;   // hint lines below the titles, down to this row
constexpr int kContinueKey = 19;  // R
constexpr int kEditKey = 18;  // E

bool InUse(const CampaignEntry& entry) { return entry.directory != std::string(8, ' '); }

// Writes the titles of the entries in use, as many as the screen holds, and gives the
// number of entries drawn.
int DrawTitles(Game& g) {
  int drawn = 0;
  for (const CampaignEntry& entry : g.campaignList) {
    if (!InUse(entry)) continue;
    if (drawn == kVisibleEntries) break;
    DrawText(g, 1, "[C]" + WithoutTrailingBlanks(entry.title), 0, 11 * drawn + 9, kTitleColour);
    ++drawn;
  }
  return drawn;
}

// The entry in use whose number (counted over the entries in use) is n, if any.
const CampaignEntry* EntryNumber(const Game& g, int n) {
  int number = 0;
  for (const CampaignEntry& entry : g.campaignList) {
    if (!InUse(entry)) continue;
    if (number == n) return &entry;
    ++number;
  }
  return nullptr;
}

void StartCampaign(Game& g, const CampaignEntry& entry) {
  g.campaignDir = Lower(WithoutTrailingBlanks(entry.directory));
  g.arrows = 0;
  g.score = 0;
  g.mapStartScore = 0;
  g.magic = 0;
  g.heroFacing = 0;
  g.keys = 0;
  g.continueMap = 0;
  g.runEntry.reset();
}

// The places kept for the entries drawn, by entry number (see flow/campaign_place.h).
struct ShownPlace {
  CampaignPlace place;
  bool changed = false;  // a file of the campaign differs from when the map began
};
using ShownPlaces = std::array<std::optional<ShownPlace>, kVisibleEntries>;

ShownPlaces KeptPlaces(const Game& g, int drawn) {
  ShownPlaces places;
  for (int n = 0; n < drawn && !g.placesDir.empty(); ++n) {
    const CampaignEntry* entry = EntryNumber(g, n);
    if (!entry || WithoutTrailingBlanks(entry->directory) == "custom") continue;
    if (std::optional<CampaignPlace> place = KeptPlace(g, entry->directory)) {
      const bool changed = place->files != CampaignFingerprint(g, entry->directory);
      places[n] = ShownPlace{*place, changed};
    }
  }
  return places;
}

// Beside each campaign that can be continued, the map it was left on ("?" after it
// when the campaign has changed since), and what R does. Nothing at all is drawn when
// no place is kept, so the selector is then the one it always was.
void DrawPlaces(Game& g, const ShownPlaces& places, int drawn) {
  bool any = false, changed = false;
  for (int n = 0; n < kVisibleEntries; ++n) {
    if (!places[n]) continue;
    any = true;
    changed = changed || places[n]->changed;
    const std::string mark = "map " + std::to_string(places[n]->place.map) + (places[n]->changed ? "?" : "");
    DrawText(g, 1, mark, kPlaceX, 11 * n + 9, kTitleColour);
  }
  // The hints go below the titles, where the picture leaves room for them.
  int y = 11 * drawn + 13;
  if (any && y <= kLastHintY) DrawText(g, 1, "[C]R: continue  F1 in play: keys", 0, y, kTitleColour);
  y += 11;
  if (changed && y <= kLastHintY) DrawText(g, 1, "[C]?: changed since", 0, y, kTitleColour);
}

// The campaign continues from the start of the map it was left on, with the score that
// map began with; a changed campaign is played as it is now.
void ContinueCampaign(Game& g, const CampaignEntry& entry, const CampaignPlace& place) {
  StartCampaign(g, entry);
  g.score = g.mapStartScore = place.startScore;
  g.continueMap = place.map;
  g.runEntry = place.entry;
  // What a run of this session replays from: the places as the session first continues,
  // the one continued as the selector found it. Until then the places changed only as
  // the session's own play changed them, which its replay does again.
  if (!g.sessionPlaces) {
    g.sessionPlaces = AllKeptPlaces(g);
    const std::string campaign = g.campaignDir;
    auto kept = std::find_if(g.sessionPlaces->begin(), g.sessionPlaces->end(),
                             [&](const auto& p) { return p.first == campaign; });
    if (kept != g.sessionPlaces->end()) {
      kept->second = place;
    } else if (PlaceName(campaign)) {
      g.sessionPlaces->push_back({campaign, place});
    }
  }
}

}  // namespace

void RunSelector(Game& g) {
  PlayTitleMusic(g);
  g.playMode = kPlayCampaign;
  LoadImageFile(g, g.screenBuffer, 0, "selector.bsp");
  const int drawn = DrawTitles(g);
  // The cursor stays on the titles drawn; the last one is the custom entry unless the
  // list holds more campaigns than the screen shows.
  const int lastEntry = std::max(drawn - 1, 0);
  const ShownPlaces places = KeptPlaces(g, drawn);
  DrawPlaces(g, places, drawn);

  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp", ScreenFile::kWorkFile);
  // The composed background is kept in memory as well, for the passes below.
  const auto background = g.screenBuffer;
  std::array<int16_t, kCursorWords> cursorImage{};
  LoadImageFile(g, cursorImage, 0, "pen.bsp");

  int c = 0;
  // An Escape still held from the game just left must not end the program.
  WaitForKeyRelease(g, scan::kEsc);

  for (;;) {
    if (KeyHeld(g, scan::kUp)) {
      PlaySound(g, audio::Sound::kMenuMove);
      --c;
      WaitForKeyRelease(g, kAnyKey);
    }
    if (KeyHeld(g, scan::kDown)) {
      PlaySound(g, audio::Sound::kMenuMove);
      ++c;
      WaitForKeyRelease(g, kAnyKey);
    }
    if (KeyHeld(g, scan::kEsc)) FatalStop(g);
    // E opens the chosen campaign in the map editor, when the program has one (which
    // reads the list again afterwards, since the editor may have added a campaign to it).
    if (g.editCampaign && KeyHeld(g, kEditKey)) {
      WaitForKeyRelease(g, kAnyKey);
      const CampaignEntry* chosen = EntryNumber(g, std::clamp(c, 0, lastEntry));
      g.editCampaign(g, chosen ? Lower(WithoutTrailingBlanks(chosen->directory)) : std::string("custom"));
      WaitForKeyRelease(g, kAnyKey);
      g.playMode = kPlayNothing;
      return;
    }
    if (KeyHeld(g, scan::kC)) {
      PlaySound(g, audio::Sound::kMenuChoose);
      g.playMode = kPlayCustomMap;
      break;
    }
    c = std::clamp(c, 0, lastEntry);
    if (KeyHeld(g, kContinueKey) && c < kVisibleEntries && places[c]) {
      PlaySound(g, audio::Sound::kMenuChoose);
      if (const CampaignEntry* chosen = EntryNumber(g, c)) ContinueCampaign(g, *chosen, places[c]->place);
      return;
    }

    g.screenBuffer = background;
    DrawBlock(g, kToBuffer, g.screenBuffer, cursorImage, 0, kCursorX, 11 * c + 11, kZeroTransparent, kNoFlags,
              kNaturalSize, kNaturalSize, kNoShift);
    ShowScreenBuffer(g, g.screenBuffer);
    g.host.Poll(false);

    if (KeyHeld(g, scan::kEnter) && Lower(g.campaignList[c].directory) != "empty   ") {
      PlaySound(g, audio::Sound::kMenuChoose);
      break;
    }
  }

  if (g.playMode != kPlayCustomMap && WithoutTrailingBlanks(g.campaignList[c].directory) == "custom") {
    g.playMode = kPlayCustomMap;
  }
  if (g.playMode == kPlayCustomMap) {
    RunCustomSetup(g);
    return;
  }
  if (const CampaignEntry* chosen = EntryNumber(g, c)) StartCampaign(g, *chosen);
}

}  // namespace runeward
