#include "state/game_sounds.h"

#include "state/audio_sink.h"
#include "state/game.h"

namespace runeward {

namespace {

constexpr double kDay = 86400;

// The selector and the custom-map setup belong to no campaign, whichever was played last.
bool CampaignSound(audio::Sound sound) {
  return sound != audio::Sound::kMenuMove && sound != audio::Sound::kMenuChoose;
}

}  // namespace

void PlaySound(Game& g, audio::Sound sound) {
  const int64_t frame = g.host.framesShown;
  g.soundLog.lastAsked[static_cast<size_t>(sound)] = frame;
  // Seconds since the run began, the same on the headless clock and a real one; a clock
  // that has passed midnight since has started again at 0.
  double time = g.host.SecondsSinceMidnight() - g.soundLog.clockAtStart;
  if (time < 0) time += kDay;
  g.soundLog.Add({frame, time, sound});
  if (g.audio) g.audio->PlayEffect(sound, CampaignSound(sound) ? g.campaignDir : std::string());
}

void PlaySoundOncePerPress(Game& g, audio::Sound sound) {
  int64_t& last = g.soundLog.lastAsked[static_cast<size_t>(sound)];
  const int64_t frame = g.host.framesShown;
  // Asked for again on this frame or the one before: the same press, still held.
  if (last >= frame - 1) {
    last = frame;
    return;
  }
  PlaySound(g, sound);
}

void PlayTitleMusic(Game& g) {
  if (g.audio) g.audio->PlayMusic("", "title");
}

void PlayMapMusic(Game& g) {
  if (!g.audio) return;
  // The custom maps' directory is no campaign: its custom.txt is the list of its maps.
  if (g.playMode == kPlayCustomMap) {
    g.audio->PlayMusic("", "custom");
    return;
  }
  g.audio->PlayMusic(g.campaignDir, g.music.empty() ? g.campaignDir : g.music);
}

}  // namespace runeward
