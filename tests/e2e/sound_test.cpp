// The game's sound as a headless run hears it: the sounds list of the state dump and
// the mixed WAV of --audio-out, on a small campaign of one map in which the hero takes a
// key, opens a door, kills an orc with a blow and so wins. Every effect of the data is
// replaced by a tone of its own, so that what is heard can be told apart.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/measure.h"
#include "audio/pcm.h"
#include "state/sound.h"
#include "audio/wav.h"
#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;
using testing::WriteFile;

constexpr int kRate = audio::kSampleRate;
constexpr int kToneAmplitude = 8000;
constexpr double kToneSeconds = 0.04;

// A square wave, kToneSeconds long.
std::string Tone(double frequency, int amplitude = kToneAmplitude) {
  audio::Pcm pcm;
  const int n = static_cast<int>(kToneSeconds * kRate);
  for (int i = 0; i < n; ++i) {
    const double phase = std::fmod(i * frequency / kRate, 1.0);
    pcm.samples.push_back(static_cast<int16_t>(phase < 0.5 ? amplitude : -amplitude));
  }
  return audio::EncodeWav(pcm);
}

// Each effect's own tone: 300 Hz, 340 Hz, ... in the order of the sounds.
double ToneOf(audio::Sound sound) { return 300.0 + 40.0 * static_cast<int>(sound); }

// The map: the hero, a key, a door and, walled in behind it, an orc. The rest is wall.
const char* const kHall[] = {
    "wwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
    "w*k dpwwwwwwwwwwwwwwwwwwwwwwww",
    "w    wwwwwwwwwwwwwwwwwwwwwwwww",
};

// The script: through the intro to the selector, which plays the first campaign; a
// stretch of standing still; then the key, a step, the door, and the blow. A dump just
// before each of those keys (into the test's directory, DIR) tells the frame the sound
// must start on.
const char* const kScript =
    "idle\n"
    "tap Enter\n"
    "frames 1\n"
    "idle\n"
    "tap Enter\n"
    "frames 3\n"
    "tap Enter\n"
    "frames 5\n"
    "frames 60\n"
    "dump DIR/key.json\n"
    "tap Right\n"
    "frames 10\n"
    "tap Right\n"
    "frames 10\n"
    "dump DIR/door.json\n"
    "tap Right\n"
    "frames 10\n"
    "dump DIR/blow.json\n"
    "press Space\n"
    "press Right\n"
    "frames 1\n"
    "release Right\n"
    "release Space\n"
    "frames 300\n";

struct SoundTest : testing::BundledDataTest {
  void SetUp() override {
    BundledDataTest::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(data, "global.dat", "sndtest, Sound Test\r\n");
    fs::create_directories(data / "sndtest");
    for (const char* file : {"dungeon.bsp", "gui.bsp", "highscr.bsp", "won.bsp", "lost.bsp", "high.txt"}) {
      fs::copy_file(data / "tutorial" / file, data / "sndtest" / file);
    }
    WriteFile(data, "sndtest/local.dat",
              "[MAP1]\r\nfilename, hall\r\ntileset, dungeon\r\nobjective, killer\r\n"
              "screen-won, won\r\nscreen-lost, lost\r\n[/MAP1]\r\n");
    std::string map;
    for (int y = 0; y < 15; ++y) {
      map += (y < 3 ? std::string(kHall[y]) : std::string(30, 'w')) + "\r\n";
    }
    WriteFile(data, "sndtest/hall.dat", map);
    for (int s = 0; s < audio::kSoundCount; ++s) {
      const auto sound = static_cast<audio::Sound>(s);
      WriteFile(data, "sounds/" + std::string(audio::SoundName(sound)) + ".wav", Tone(ToneOf(sound)));
    }
    std::string script = kScript;
    for (size_t at = script.find("DIR"); at != std::string::npos; at = script.find("DIR", at)) {
      script.replace(at, 3, dir.string());
    }
    WriteFile(dir, "script.txt", script);
  }

  // Runs the script with the options; the seed is one on which the orc stays put.
  testing::ProgramResult Play(std::vector<std::string> options, const std::string& wav = "out.wav") {
    std::vector<std::string> args = {"--data", data.string(), "--seed", "1", "--script",
                                     (dir / "script.txt").string(), "--dump", (dir / "dump.json").string(),
                                     "--max-frames", "3000", "--audio-out", (dir / wav).string()};
    args.insert(args.end(), options.begin(), options.end());
    return testing::RunProgram(dir, args);
  }

  json Dump(const std::string& name = "dump.json") { return json::parse(ReadFile(dir / name)); }

  std::vector<int16_t> Samples(const std::string& wav = "out.wav") {
    std::string problem;
    auto pcm = audio::DecodeWav(ReadFile(dir / wav), problem);
    EXPECT_TRUE(pcm) << problem;
    return pcm ? pcm->samples : std::vector<int16_t>{};
  }
};

struct Heard {
  int64_t frame;
  double time;
};

// The sounds of the dump by name, in order.
std::vector<Heard> Named(const json& dump, const std::string& name) {
  std::vector<Heard> found;
  for (const json& s : dump["sounds"]) {
    if (s["name"] == name) found.push_back({s["frame"].get<int64_t>(), s["time"].get<double>()});
  }
  return found;
}

size_t SampleAt(double seconds) { return static_cast<size_t>(std::ceil(seconds * kRate - 1e-6)); }

// Root mean square of the samples from `from` seconds on, for `seconds`.
double Rms(const std::vector<int16_t>& s, double from, double seconds) {
  const size_t begin = std::min(SampleAt(std::max(from, 0.0)), s.size());
  const size_t end = std::min(SampleAt(from + seconds), s.size());
  if (end <= begin) return 0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// The frequency of a square wave by its zero crossings.
double Frequency(const std::vector<int16_t>& s, double from, double seconds) {
  const size_t begin = SampleAt(from);
  const size_t end = std::min(SampleAt(from + seconds), s.size());
  int crossings = 0;
  for (size_t i = begin + 1; i < end; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings / 2.0 / seconds;
}

constexpr double k30ms = 0.030;

TEST_F(SoundTest, EachEventIsListedAtItsFrameAndHeardAtOnce) {
  auto result = Play({"--music-volume", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "") << "every sound file is there and good";
  const json dump = Dump();
  ASSERT_EQ(dump["state"]["mapNumber"], 2) << "the map was won; the script needs a seed on which "
                                              "the orc stays behind its door";
  ASSERT_EQ(dump["state"]["score"], 130);

  const int64_t keyFrame = Dump("key.json")["frames"];
  const int64_t doorFrame = Dump("door.json")["frames"];
  const int64_t blowFrame = Dump("blow.json")["frames"];
  struct Expected {
    const char* name;
    int64_t frame;  // -1: after the blow, at a frame of its own
  };
  const Expected expected[] = {
      {"key", keyFrame}, {"door", doorFrame}, {"blow-orc", blowFrame}, {"orc-dies", -1}, {"map-won", -1},
  };
  const std::vector<int16_t> samples = Samples();
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const std::vector<Heard> heard = Named(dump, e.name);
    ASSERT_EQ(heard.size(), 1u);
    if (e.frame >= 0) {
      EXPECT_EQ(heard[0].frame, e.frame);
    } else {
      EXPECT_GT(heard[0].frame, blowFrame);
    }
    // Nothing is heard in the 30 ms before (every tone has ended by then), and the
    // sound is heard in the 30 ms after.
    EXPECT_LT(Rms(samples, heard[0].time - k30ms, k30ms), 1.0);
    EXPECT_GT(Rms(samples, heard[0].time, k30ms), kToneAmplitude / 2.0);
  }
  // The steps onto the key's and the door's cells come with them.
  const std::vector<Heard> steps = Named(dump, "step");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].frame, keyFrame);
  EXPECT_EQ(steps[2].frame, doorFrame);

  // Standing still after the selector's choice is silent to the sample.
  const std::vector<Heard> chosen = Named(dump, "menu-choose");
  ASSERT_EQ(chosen.size(), 1u);
  const size_t quietFrom = SampleAt(chosen[0].time + kToneSeconds);
  const size_t quietTo = SampleAt(Named(dump, "key")[0].time);
  ASSERT_GT(quietTo, quietFrom + kRate / 2);  // half a second at least
  for (size_t i = quietFrom; i < quietTo; ++i) ASSERT_EQ(samples[i], 0) << "sample " << i;
}

TEST_F(SoundTest, TheSameRunWritesTheSameBytes) {
  ASSERT_EQ(Play({}, "first.wav").status, 0);
  ASSERT_EQ(Play({}, "second.wav").status, 0);
  const std::string first = ReadFile(dir / "first.wav");
  EXPECT_GT(first.size(), 44u + 2u * kRate) << "several seconds were played";
  EXPECT_TRUE(first == ReadFile(dir / "second.wav"));
}

TEST_F(SoundTest, ACampaignsOwnWavWinsAndABrokenOneIsSilence) {
  WriteFile(data, "sndtest/KEY.WAV", Tone(3000));                // DOS names: any case
  WriteFile(data, "sndtest/door.wav", "RIFF\x10\0\0\0WAVEjunk");  // broken
  WriteFile(data, "sounds/step.wav", Tone(300, 0));              // the steps would cover the door
  auto result = Play({"--music-volume", "0"});
  ASSERT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.err);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << result.err;
  EXPECT_NE(errors[0].find("door.wav"), std::string::npos) << errors[0];

  const json dump = Dump();
  EXPECT_EQ(dump["state"]["mapNumber"], 2) << "a broken sound changes nothing of the game";
  const std::vector<int16_t> samples = Samples();
  const double key = Named(dump, "key").at(0).time;
  EXPECT_NEAR(Frequency(samples, key, k30ms), 3000, 100) << "the campaign's key, not the bundled one";
  const double door = Named(dump, "door").at(0).time;
  EXPECT_EQ(Rms(samples, door, kToneSeconds), 0) << "the broken door is silence";
  const double blow = Named(dump, "blow-orc").at(0).time;
  EXPECT_NEAR(Frequency(samples, blow, k30ms), ToneOf(audio::Sound::kBlowOrc), 40)
      << "the bundled effects the campaign leaves alone";
}

TEST_F(SoundTest, VolumesAndMute) {
  struct Case {
    std::vector<std::string> options;
    double loudness;  // of the blow, against full volume
  } cases[] = {
      {{"--sound-volume", "100"}, 1.0},
      {{"--sound-volume", "50"}, 0.5},
      {{"--sound-volume", "0"}, 0.0},
      {{"--mute"}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    auto options = c.options;
    options.insert(options.end(), {"--music-volume", "0"});
    auto result = Play(options);
    ASSERT_EQ(result.status, 0) << result.err;
    const double blow = Named(Dump(), "blow-orc").at(0).time;
    EXPECT_NEAR(Rms(Samples(), blow, k30ms), c.loudness * kToneAmplitude, kToneAmplitude * 0.02);
  }
}

TEST_F(SoundTest, AudioOutNeedsAHeadlessRun) {
  auto result = testing::RunProgram(dir, {"--data", data.string(), "--window", "--audio-out", "x.wav"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--audio-out"), std::string::npos) << result.err;
}


// The tutorial play-through with a dump after every wait of its script: sound on, off or
// muted must leave every dump the same, and so every screen (the dumps hold its hash).
using SoundOnOrOffTest = testing::BundledDataTest;

TEST_F(SoundOnOrOffTest, TheTutorialPlaysTheSameFrameForFrame) {
  const fs::path scripts = fs::path(RUNEWARD_FIXTURES).parent_path() / "e2e" / "scripts";
  std::istringstream lines(ReadFile(scripts / "tutorial.txt"));
  std::string script;
  int dumps = 0;
  for (std::string line; std::getline(lines, line);) {
    script += line + "\n";
    if (line.rfind("frames ", 0) == 0 || line == "idle") {
      script += "dump RUN/" + std::to_string(dumps++) + ".json\n";
    }
  }
  ASSERT_GT(dumps, 100);

  const std::vector<std::string> runs[] = {
      {},
      {"--audio-out", (dir / "on.wav").string()},
      {"--audio-out", (dir / "muted.wav").string(), "--mute", "--music-volume", "0"},
  };
  std::vector<std::vector<std::string>> seen;
  for (size_t r = 0; r < std::size(runs); ++r) {
    // Each run plays on a fresh copy of the data: the first one saves a high score.
    const fs::path runDir = dir / ("run" + std::to_string(r));
    fs::create_directories(runDir);
    fs::copy(RUNEWARD_BUILD_DATA, runDir / "data", fs::copy_options::recursive);
    std::string own = script;
    for (size_t at = own.find("RUN/"); at != std::string::npos; at = own.find("RUN/", at)) {
      own.replace(at, 3, runDir.string());
    }
    WriteFile(runDir, "script.txt", own);
    std::vector<std::string> args = {"--data", (runDir / "data").string(), "--seed", "11", "--script",
                                      (runDir / "script.txt").string(), "--dump",
                                      (runDir / "end.json").string(), "--max-frames", "30000"};
    args.insert(args.end(), runs[r].begin(), runs[r].end());
    auto result = testing::RunProgram(runDir, args);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> texts;
    for (int d = 0; d < dumps; ++d) texts.push_back(ReadFile(runDir / (std::to_string(d) + ".json")));
    texts.push_back(ReadFile(runDir / "end.json"));
    ASSERT_EQ(json::parse(texts.back())["exit"], "program-end");
    seen.push_back(std::move(texts));
  }
  for (size_t r = 1; r < seen.size(); ++r) {
    SCOPED_TRACE("run " + std::to_string(r));
    for (size_t d = 0; d < seen[0].size(); ++d) ASSERT_EQ(seen[r][d], seen[0][d]) << "dump " << d;
  }
  // The last waits of the script come after the saved name has ended the run.
  const auto written = std::count_if(seen[0].begin(), seen[0].end(), [](const std::string& t) { return !t.empty(); });
  EXPECT_GT(written, dumps - 5);
  EXPECT_GT(json::parse(seen[0].back())["sounds"].size(), 100u) << "the play-through is heard";
  EXPECT_GT(ReadFile(dir / "on.wav").size(), 44u);
  // The whole play-through, blows, deaths, jingles and all over the tunes, stays under
  // -1 dB of full scale between the samples too.
  std::string problem;
  const auto heard = audio::DecodeWav(ReadFile(dir / "on.wav"), problem, 600);
  ASSERT_TRUE(heard) << problem;
  EXPECT_LT(audio::TruePeakDecibels(audio::ToUnit(heard->samples)), -1.0);
}

}  // namespace
}  // namespace runeward
