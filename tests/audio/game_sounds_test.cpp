#include "state/game_sounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/audio_sink.h"
#include "flow/state_dump.h"
#include "support/test_game.h"

namespace runeward {
namespace {

using audio::Sound;

// Takes down what the game asks for.
struct RecordingSink : audio::AudioSink {
  std::vector<std::string> asked;
  void PlayEffect(Sound sound, const std::string& campaignDir) override {
    asked.push_back(std::string(audio::SoundName(sound)) + " in '" + campaignDir + "'");
  }
  void PlayMusic(const std::string& campaignDir, const std::string& name) override {
    asked.push_back("music " + name + " in '" + campaignDir + "'");
  }
};

struct GameSoundsTest : ::testing::Test {
  testing::TestGame t;
  RecordingSink sink;
  void SetUp() override {
    t.game.audio = &sink;
    t.game.campaignDir = "quest";
  }
  void NextFrame() { t.host.ShowFrame(); }
};

TEST_F(GameSoundsTest, ASoundIsLoggedWithItsFrameAndTimeAndHandedToTheSink) {
  NextFrame();
  NextFrame();
  PlaySound(t.game, Sound::kDoor);
  PlaySound(t.game, Sound::kMenuMove);
  EXPECT_EQ(sink.asked, (std::vector<std::string>{"door in 'quest'", "menu-move in ''"}))
      << "the menus belong to no campaign";
  const auto dump = StateDump(t.game, kExitRunning, std::nullopt);
  ASSERT_EQ(dump["sounds"].size(), 2u);
  EXPECT_EQ(dump["sounds"][0]["name"], "door");
  EXPECT_EQ(dump["sounds"][0]["frame"], 2);
  EXPECT_NEAR(dump["sounds"][0]["time"].get<double>(), 1.0 / 70, 1e-9) << "the second frame, 1/70 s on";
}

TEST_F(GameSoundsTest, WithoutASinkTheSoundsAreStillLogged) {
  t.game.audio = nullptr;
  PlaySound(t.game, Sound::kKey);
  EXPECT_EQ(t.game.soundLog.recent.size(), 1u);
}

TEST_F(GameSoundsTest, TheLogKeepsTheLast256OldestFirst) {
  for (int i = 0; i < 300; ++i) {
    PlaySound(t.game, i < 44 ? Sound::kStep : Sound::kKey);
    NextFrame();
  }
  const auto dump = StateDump(t.game, kExitRunning, std::nullopt);
  ASSERT_EQ(dump["sounds"].size(), 256u);
  EXPECT_EQ(dump["sounds"][0]["name"], "key");
  EXPECT_EQ(dump["sounds"][0]["frame"], 44);
  EXPECT_EQ(dump["sounds"][255]["frame"], 299);
  EXPECT_EQ(sink.asked.size(), 300u);
}

TEST_F(GameSoundsTest, AHeldActionIsHeardOncePerPress) {
  // Asked for on the frames marked 1: a press held over frames 0-3, another on 6-7.
  const int asked[] = {1, 1, 1, 1, 0, 0, 1, 1};
  for (int frame : asked) {
    if (frame) PlaySoundOncePerPress(t.game, Sound::kSpellFail);
    if (frame) PlaySoundOncePerPress(t.game, Sound::kSpellFail);  // two directions held
    NextFrame();
  }
  ASSERT_EQ(t.game.soundLog.recent.size(), 2u);
  EXPECT_EQ(t.game.soundLog.recent[0].frame, 0);
  EXPECT_EQ(t.game.soundLog.recent[1].frame, 6);
}

TEST_F(GameSoundsTest, TheMapsTuneIsItsMusicKeyElseTheCampaigns) {
  PlayMapMusic(t.game);
  t.game.music = "boss";
  PlayMapMusic(t.game);
  PlayTitleMusic(t.game);
  t.game.playMode = 1;
  t.game.campaignDir = "custom";
  PlayMapMusic(t.game);
  EXPECT_EQ(sink.asked, (std::vector<std::string>{"music quest in 'quest'", "music boss in 'quest'",
                                                  "music title in ''", "music custom in ''"}));
}

// A sound's time counts from the run's start whatever the clock read then: the headless
// clock's 12:00:00, or a real clock's time of day, one that passes midnight too.
TEST(GameSoundsTime, CountsFromTheStartOfTheRunOnAnyClock) {
  struct Case {
    const char* name;
    double clockAtStart;  // seconds since midnight
    double elapsed;       // seconds from the start to the sound
  };
  const Case cases[] = {
      {"the headless clock", 43200, 2.5},
      {"a real clock in the morning", 8 * 3600, 2.5},
      {"a real clock in the evening", 20 * 3600 + 0.25, 61},
      {"a real clock passing midnight", 86399, 3},
  };
  constexpr int64_t kUnitsPerSecond = 20000;  // delay units of 50 microseconds
  const std::filesystem::path dir = testing::MakeTempDataDir();
  for (const Case& c : cases) {
    HeadlessHost host;
    // The headless clock set to the time of day the case starts at.
    host.Delay(static_cast<int64_t>((c.clockAtStart - 43200 + 86400) * kUnitsPerSecond) % (86400 * kUnitsPerSecond));
    ASSERT_DOUBLE_EQ(host.SecondsSinceMidnight(), c.clockAtStart) << c.name;
    Game game(host, dir);
    host.Delay(static_cast<int64_t>(c.elapsed * kUnitsPerSecond));
    PlaySound(game, Sound::kDoor);
    ASSERT_EQ(game.soundLog.recent.size(), 1u);
    EXPECT_NEAR(game.soundLog.recent[0].time, c.elapsed, 1e-6) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace runeward
