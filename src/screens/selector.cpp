#include "screens/selector.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/game_sounds.h"
#include "flow/campaign_list.h"
#include "flow/run_game.h"
#include "graphics/blitters.h"
#include "graphics/image.h"
#include "graphics/keyboard.h"
#include "platform/text.h"
#include "screens/font.h"

namespace runeward {

namespace {

constexpr int kVisibleEntries = 17;     // titles at y = 9, 20, ... 185: the last fits
constexpr int kTitleColour = 0;
constexpr int kCursorX = 236;
constexpr int kCursorWords = kCursorImageBytes / 2;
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
}

}  // namespace

void RunSelector(Game& g) {
  PlayTitleMusic(g);
  g.playMode = 0;
  LoadImageFile(g, g.screenBuffer, 0, "selector.bsp");
  const int drawn = DrawTitles(g);
  // The cursor stays on the titles drawn; the last one is the custom entry unless the
  // list holds more campaigns than the screen shows.
  const int lastEntry = std::max(drawn - 1, 0);

  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp");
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
    // E opens the chosen campaign in the map editor, when the program has one; the list
    // is read again afterwards, since the editor may have added a campaign to it.
    if (g.editCampaign && KeyHeld(g, kEditKey)) {
      WaitForKeyRelease(g, kAnyKey);
      const CampaignEntry* chosen = EntryNumber(g, std::clamp(c, 0, lastEntry));
      g.editCampaign(g, chosen ? Lower(WithoutTrailingBlanks(chosen->directory)) : std::string("custom"));
      WaitForKeyRelease(g, kAnyKey);
      LoadCampaignList(g);
      g.playMode = 2;
      return;
    }
    if (KeyHeld(g, scan::kC)) {
      PlaySound(g, audio::Sound::kMenuChoose);
      g.playMode = 1;
      break;
    }
    c = std::clamp(c, 0, lastEntry);

    g.screenBuffer = background;
    DrawBlock(g, 1, g.screenBuffer, cursorImage, 0, kCursorX, 11 * c + 11, 0, kNoFlags,
              kNaturalSize, kNaturalSize, 0);
    ShowScreenBuffer(g, g.screenBuffer);
    g.host.Poll(false);

    if (KeyHeld(g, scan::kEnter) && Lower(g.campaignList[c].directory) != "empty   ") {
      PlaySound(g, audio::Sound::kMenuChoose);
      break;
    }
  }

  if (g.playMode != 1 && WithoutTrailingBlanks(g.campaignList[c].directory) == "custom") {
    g.playMode = 1;
  }
  if (g.playMode == 1) {
    RunCustomSetup(g);
    return;
  }
  if (const CampaignEntry* chosen = EntryNumber(g, c)) StartCampaign(g, *chosen);
}

}  // namespace runeward
