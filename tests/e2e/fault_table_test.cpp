// The faults found by probing the game with bad files, kills and full disks, one case
// each: a WAV override that grows into gigabytes, --audio-out sizes that wrap, files
// written in place on a full disk, leftovers of killed saves, links out of the data
// directory, and a script that waits for ever.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/wav.h"
#include "state/game.h"
#include "graphics/image.h"
#include "platform/files.h"
#include "hosts/headless/headless_audio.h"
#include "hosts/headless/headless_host.h"
#include "program/input_script.h"
#include "platform/program_exit.h"
#include "support/run_program.h"
#include "support/save_versions.h"
#include "support/test_game.h"

namespace runeward {
namespace {

namespace fs = std::filesystem;

// The names of the files in dir that begin with a dot (the new files of saves).
std::vector<std::string> HiddenFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(entry.path().lexically_relative(dir).string());
  }
  return names;
}

// An 8-bit mono WAV of `frames` samples at `rate`.
std::string EightBitWav(uint32_t rate, uint32_t frames) {
  auto le = [](std::string& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string out = "RIFF";
  le(out, 36 + frames, 4);
  out += "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);
  le(out, 1, 2);
  le(out, rate, 4);
  le(out, rate, 4);
  le(out, 1, 2);
  le(out, 8, 2);
  out += "data";
  le(out, frames, 4);
  out.append(frames, '\x90');
  return out;
}

// The program run by the shell with a file size limit of 0 (every write to a file fails
// with "file too large", as on a full disk); its standard error and status.
testing::ProgramResult RunOnAFullDisk(const std::vector<std::string>& args, const std::string& env) {
  std::string command = env + " " + testing::ShellQuoted(RUNEWARD_BINARY);
  for (const std::string& arg : args) command += " " + testing::ShellQuoted(arg);
  // The output comes back through a pipe, which the limit leaves alone.
  command = "trap '' XFSZ; ulimit -f 0; " + command + " 2>&1 </dev/null";
  testing::ProgramResult result;
  if (std::FILE* pipe = ::popen(("sh -c " + testing::ShellQuoted(command)).c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.err.append(buffer, n);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return result;
}

// A copy of the bundled data, for runs that may write into it.
fs::path CopyOfTheData(const fs::path& dir) {
  const fs::path data = dir / "data";
  fs::copy(RUNEWARD_BUILD_DATA, data, fs::copy_options::recursive);
  return data;
}

void AWavOverrideIsBoundedByItsHeader(const fs::path& dir) {
  // 20 MB of 8-bit samples at 1,000 Hz would be 882 million samples at 44.1 kHz.
  testing::WriteFile(dir, "sounds/door.wav", EightBitWav(44100, 10));
  testing::WriteFile(dir, "huge/door.wav", EightBitWav(1000, 20'000'000));
  testing::WriteFile(dir, "long/door.wav", EightBitWav(1000, 1000 * (audio::kMaxWavSeconds + 1)));
  testing::WriteFile(dir, "edge/door.wav", EightBitWav(1000, 1000 * audio::kMaxWavSeconds));
  std::ostringstream problems;
  audio::SoundBank bank(dir, problems);
  EXPECT_TRUE(bank.Effect(audio::Sound::kDoor, "huge").empty());
  EXPECT_NE(problems.str().find("huge/door.wav: larger than 16 MB"), std::string::npos) << problems.str();
  EXPECT_TRUE(bank.Effect(audio::Sound::kDoor, "long").empty());
  EXPECT_NE(problems.str().find("long/door.wav: longer than 30 seconds"), std::string::npos) << problems.str();
  // Exactly at the bound it plays, resampled: 30 s at 44.1 kHz.
  EXPECT_EQ(bank.Effect(audio::Sound::kDoor, "edge").size(), size_t{30 * 44100});
  // Read in the background, as a window reads it, it comes out the same.
  const audio::EffectSamples& later = bank.EffectInBackground(audio::Sound::kDoor, "edge");
  bank.Effect(audio::Sound::kDoor, "edge");  // waits for it
  EXPECT_TRUE(later.ready.load());
  EXPECT_EQ(later.samples.size(), size_t{30 * 44100});
}

void AudioOutStreamsWithSizesThatCannotWrap(const fs::path& dir) {
  // Past 48,695 s the 32-bit sizes of a plain WAV wrap: the header becomes RF64.
  const uint64_t longRun = uint64_t{48'700} * 44'100;
  const std::string large = audio::StreamHeader(longRun);
  ASSERT_EQ(large.size(), audio::kStreamHeaderBytes);
  EXPECT_EQ(large.substr(0, 4), "RF64");
  EXPECT_EQ(large.substr(12, 4), "ds64");
  auto le64 = [&](size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(large[at + i]);
    return v;
  };
  EXPECT_EQ(le64(20), audio::kStreamHeaderBytes - 8 + 2 * longRun);  // the RIFF size
  EXPECT_EQ(le64(28), 2 * longRun);                                  // the data size
  EXPECT_EQ(le64(36), longRun);                                      // the samples
  EXPECT_EQ(audio::StreamHeader(1000).substr(0, 4), "RIFF");

  // The samples reach the file while the run goes on, not all at its end.
  testing::WriteFile(dir, "sounds/door.wav", audio::EncodeWav(audio::Pcm{std::vector<int16_t>(100, 1000)}));
  HeadlessHost host;
  std::ostringstream problems;
  {
    HeadlessAudio audio(host, dir, audio::SoundSettings{}, problems, dir / "out.wav");
    host.Delay(10 * HeadlessHost::kTicksPerSecond / HeadlessHost::kTicksPerDelayUnit);  // 10 s
    audio.PlayEffect(audio::Sound::kDoor, "");
    EXPECT_FALSE(fs::exists(dir / "out.wav"));
    const std::vector<std::string> writing = HiddenFiles(dir);
    ASSERT_EQ(writing.size(), 1u);
    EXPECT_GE(fs::file_size(dir / writing[0]), 2u * 10 * 44100 - 2 * 4096);
    audio.Finish();
  }
  const std::string wav = testing::ReadFile(dir / "out.wav");
  ASSERT_EQ(wav.substr(0, 4), "RIFF");
  const uint32_t riff = static_cast<uint8_t>(wav[4]) | static_cast<uint8_t>(wav[5]) << 8 |
                        static_cast<uint8_t>(wav[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(wav[7])) << 24;
  EXPECT_EQ(riff + 8, wav.size());
  std::string problem;
  auto pcm = audio::DecodeWav(wav, problem);
  ASSERT_TRUE(pcm) << problem;
  EXPECT_EQ(pcm->samples.size(), size_t{10 * 44100});
  EXPECT_TRUE(HiddenFiles(dir).empty());
}

void FilesForThePlayerAreNeverLeftTornOnAFullDisk(const fs::path& dir) {
  const fs::path data = CopyOfTheData(dir);
  testing::WriteFile(dir, "script.txt", "idle\n");
  const std::string old = "the old file, whole";
  for (const char* name : {"dump.json", "screen.png", "sound.wav", "session.txt"}) testing::WriteFile(dir, name, old);
  // A headless run: the dump, the screen file and the WAV.
  testing::ProgramResult run = RunOnAFullDisk(
      {"--data", data.string(), "--script", (dir / "script.txt").string(), "--dump", (dir / "dump.json").string(),
       "--screen-out", (dir / "screen.png").string(), "--audio-out", (dir / "sound.wav").string()},
      "");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("cannot write " + (dir / "dump.json").string() + ": Disk full"), std::string::npos) << run.err;
  // A window run (SDL's stand-in drivers): the settings template and the recording.
  const fs::path config = dir / "config";
  testing::ProgramResult window = RunOnAFullDisk(
      {"--data", data.string(), "--max-frames", "1", "--record", (dir / "session.txt").string()},
      "XDG_CONFIG_HOME=" + testing::ShellQuoted(config.string()) + " XDG_DATA_HOME=" +
          testing::ShellQuoted((dir / "share").string()) +
          " DISPLAY=:0 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  EXPECT_NE(window.err.find("cannot write " + (dir / "session.txt").string()), std::string::npos) << window.err;
  for (const char* name : {"dump.json", "screen.png", "sound.wav", "session.txt"}) {
    EXPECT_EQ(testing::ReadFile(dir / name), old) << name;
  }
  // No empty settings file that would never be written again.
  EXPECT_FALSE(fs::exists(config / "runeward" / "settings.ini"));
  EXPECT_TRUE(HiddenFiles(dir).empty()) << HiddenFiles(dir).front();
}

void LeftoversOfKilledSavesGoAtTheNextSave(const fs::path& dir) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string self = std::to_string(::getpid());
  // pid 1 runs as long as the machine does: it stands for another game still saving.
  const std::vector<std::string> kept = {"camp/.high.txt." + self + ".9.tmp~", "camp/.high.txt.1.0.tmp~",
                                         "camp/.high.txt.x.0.tmp~", "camp/.other.txt." + dead + ".0.tmp~"};
  for (const std::string& name : kept) testing::WriteFile(dir, name, "x");
  testing::WriteFile(dir, "camp/.high.txt." + dead + ".0.tmp~", "half a table");
  testing::WriteFile(dir, "camp/.map1.dat." + dead + ".3.tmp~", "half a map");
  testing::WriteFile(dir, ".tempscrn.bsp." + dead + ".1.tmp~", "half a screen");
  HeadlessHost host;
  Game g(host, dir);
  testing::SaveTable(g.files, 1);
  g.files.WriteWholeFile("camp\\map1.dat", std::vector<uint8_t>{'m'});
  SaveScreenBuffer(g, g.screenBuffer, "tempscrn.bsp", ScreenFile::kWorkFile);
  std::vector<std::string> expected;
  for (const std::string& name : kept) expected.push_back(fs::path(name).lexically_normal().string());
  std::vector<std::string> left = HiddenFiles(dir);
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  // The game's start removes those of every file of the data directory and its folders.
  g.files.RemoveLeftovers();
  expected.erase(std::remove(expected.begin(), expected.end(), "camp/.other.txt." + dead + ".0.tmp~"), expected.end());
  left = HiddenFiles(dir);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, expected);
}

void NoPathLeadsOutOfTheDataDirectory(const fs::path& dir) {
  const fs::path data = dir / "data";
  const fs::path outside = dir / "outside";
  testing::WriteFile(outside, "passwd", "root:x:0:0\r\n");
  testing::WriteFile(outside, "door.wav", audio::EncodeWav(audio::Pcm{{9, 9, 9}}));
  testing::WriteFile(data, "camp/inside.txt", "inside\r\n");
  testing::WriteFile(data, "sounds/door.wav", audio::EncodeWav(audio::Pcm{{1}}));
  fs::create_symlink(outside / "passwd", data / "camp" / "tutorial.txt");
  fs::create_symlink(outside / "door.wav", data / "camp" / "door.wav");
  fs::create_directory_symlink(outside, data / "linked");
  // Links that stay inside, relative and absolute, are followed.
  fs::create_symlink("inside.txt", data / "camp" / "alias.txt");
  fs::create_directory_symlink(fs::absolute(data / "camp"), data / "same");
  HeadlessHost host;
  Game g(host, data);
  auto refused = [&](const char* what, const std::function<void()>& act) {
    SCOPED_TRACE(what);
    try {
      act();
      ADD_FAILURE() << "reached outside";
    } catch (const FileError& e) {
      EXPECT_EQ(e.name(), "Path not found");
    }
  };
  refused("a linked text file", [&] { g.files.Open(1, "camp\\tutorial.txt", OpenMode::kReadText); });
  refused("a linked binary file", [&] { LoadImageFile(g, g.screenBuffer, 0, "camp\\tutorial.txt"); });
  refused("a save into a linked directory", [&] {
    g.files.Open(2, "linked\\high.txt", OpenMode::kWriteText);
  });
  refused("a whole file into a linked directory", [&] {
    g.files.WriteWholeFile("linked\\high.txt", std::vector<uint8_t>{'x'});
  });
  refused("whether a linked map exists", [&] { (void)g.files.FileExists("linked\\passwd"); });
  EXPECT_FALSE(fs::exists(outside / "high.txt"));
  for (const char* path : {"camp\\alias.txt", "same\\inside.txt", "SAME\\Alias.TXT"}) {
    SCOPED_TRACE(path);
    g.files.Open(3, path, OpenMode::kReadText);
    EXPECT_EQ(g.files.ReadTextItem(3), "inside");
    g.files.Close(3);
  }
  // A campaign's linked sound is no sound of the campaign's: the bundled one plays.
  std::ostringstream problems;
  audio::SoundBank bank(data, problems);
  EXPECT_EQ(bank.Effect(audio::Sound::kDoor, "camp").size(), 1u);
  g.files.CloseAll();
}

void AScriptThatCanNeverGoOnEndsWithAnError(const fs::path& dir) {
  struct Stuck {
    const char* script;
    const char* error;
  } cases[] = {
      // The selector animates for ever without waiting for a key.
      {"idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\nidle\n",
       "line 7: `idle` waited 20000 frames; the game never waited for input"},
      // During play the keyboard hook stays, so no typed character can reach the game.
      {"idle\ntap Enter\nframes 1\nidle\ntap Enter\nframes 3\ntap Enter\nframes 5\ntype abc\n",
       "line 9: `type` waited 20000 frames; the game kept taking raw keys"},
  };
  for (const Stuck& c : cases) {
    SCOPED_TRACE(c.script);
    testing::WriteFile(dir, "stuck.txt", c.script);
    testing::ProgramResult run = testing::RunProgram(
        dir, {"--data", RUNEWARD_BUILD_DATA, "--script", (dir / "stuck.txt").string(), "--dump",
              (dir / "dump.json").string()});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json dump = nlohmann::json::parse(testing::ReadFile(dir / "dump.json"));
    EXPECT_EQ(dump["exit"], "script-stuck");
    EXPECT_NE(dump["error"].get<std::string>().find(c.error), std::string::npos) << dump["error"];
    EXPECT_NE(run.err.find("the input script is stuck"), std::string::npos) << run.err;
  }
}

struct Fault {
  const char* name;
  void (*check)(const fs::path& dir);
};

const Fault kFaults[] = {
    {"AWavOverrideIsBoundedByItsHeader", AWavOverrideIsBoundedByItsHeader},
    {"AudioOutStreamsWithSizesThatCannotWrap", AudioOutStreamsWithSizesThatCannotWrap},
    {"FilesForThePlayerAreNeverLeftTornOnAFullDisk", FilesForThePlayerAreNeverLeftTornOnAFullDisk},
    {"LeftoversOfKilledSavesGoAtTheNextSave", LeftoversOfKilledSavesGoAtTheNextSave},
    {"NoPathLeadsOutOfTheDataDirectory", NoPathLeadsOutOfTheDataDirectory},
    {"AScriptThatCanNeverGoOnEndsWithAnError", AScriptThatCanNeverGoOnEndsWithAnError},
};

class FaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultTest, IsMended) {
  const fs::path dir = testing::MakeTempDataDir();
  GetParam().check(dir);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(Probed, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace runeward
