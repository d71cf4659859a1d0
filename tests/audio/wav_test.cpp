/*
 * Checks the WAV encoder and decoder on byte strings built in memory. One test sends samples
 * through both; the others use WavFile to lay out a file field by field, so that the decoder meets
 * stereo, 8-bit samples, foreign rates and broken headers. Accepted files come back as 16-bit mono
 * at the game's rate, and a refusal comes back as an empty result with its reason in the problem
 * string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "audio/wav.h"

namespace runeward::audio {
namespace {

// Appends the low bytes of value, lowest first, whatever the machine's byte order: 44100 in 4
// bytes becomes 44 AC 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A WAV file as another program might write it.
struct WavFile {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = kSampleRate;
  std::string data;
  std::string extra;  // chunks before the data chunk

  // Sizes and byte rates derive from the fields, so a changed field still gives a consistent
  // header. Without extra chunks the format fields fill bytes 20 to 35, the data chunk's header
  // starts at 36 and the samples at 44; the refusal cases cut and patch by these offsets.
  std::string Bytes() const {
    std::string fmt;
    PutLe(fmt, format, 2);
    PutLe(fmt, channels, 2);
    PutLe(fmt, rate, 4);
    PutLe(fmt, rate * channels * bits / 8, 4);
    PutLe(fmt, channels * bits / 8, 2);
    PutLe(fmt, bits, 2);
    std::string body = "WAVEfmt ";
    PutLe(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt + extra + "data";
    PutLe(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
  }
};

std::string Samples16(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
  return out;
}

TEST(WavTest, RoundTripKeepsEverySample) {
  Pcm pcm;
  // Steps of 65 run from -32768 to 32232; the 32767 added below covers the other end of the range.
  for (int i = 0; i < 1001; ++i) pcm.samples.push_back(static_cast<int16_t>(i * 65 - 32768));
  pcm.samples.push_back(32767);
  std::string bytes = EncodeWav(pcm);
  EXPECT_EQ(bytes.size(), 44 + 2 * pcm.samples.size());
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  std::string problem;
  auto back = DecodeWav(bytes, problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->samples, pcm.samples);
  auto empty = DecodeWav(EncodeWav(Pcm{}), problem);
  ASSERT_TRUE(empty) << problem;
  EXPECT_TRUE(empty->samples.empty());
}

TEST(WavTest, ReadsOtherLayouts) {
  std::string problem;
  WavFile stereo;
  stereo.channels = 2;
  // Each left and right pair is averaged: 1000 and 3000 give 2000. The other pairs sum to -50000
  // and 65534, beyond 16 bits, so the sum needs a wider type.
  stereo.data = Samples16({1000, 3000, -20000, -30000, 32767, 32767});
  stereo.extra = "LIST";
  // The length says 3 though 4 bytes follow; a reader that skipped only 3 would look for the next
  // chunk one byte too early.
  PutLe(stereo.extra, 3, 4);
  stereo.extra += std::string("abc") + '\0';  // an odd chunk with its pad byte
  auto mixed = DecodeWav(stereo.Bytes(), problem);
  ASSERT_TRUE(mixed) << problem;
  EXPECT_EQ(mixed->samples, (std::vector<int16_t>{2000, -25000, 32767}));

  WavFile eight;
  eight.bits = 8;
  // 8-bit samples are unsigned with silence at 128, so 0xC0 becomes (192 - 128) * 256 = 16384. The
  // braces build the string from single chars, which keeps the zero byte.
  eight.data = std::string{'\x80', '\xFF', '\x00', '\xC0'};
  auto widened = DecodeWav(eight.Bytes(), problem);
  ASSERT_TRUE(widened) << problem;
  EXPECT_EQ(widened->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256, 64 * 256}));
}

TEST(WavTest, ResamplesOtherRatesToTheGamesRate) {
  // A quarter of a second of a ramp at 11025 Hz: four times as many samples at 44100,
  // and the ramp still rising evenly between the old samples.
  WavFile slow;
  slow.rate = 11025;
  std::initializer_list<int> none{};
  slow.data = Samples16(none);
  for (int i = 0; i < 2756; ++i) slow.data += Samples16({i * 8});
  std::string problem;
  auto pcm = DecodeWav(slow.Bytes(), problem);
  ASSERT_TRUE(pcm) << problem;
  EXPECT_EQ(pcm->samples.size(), 4u * 2756);
  // Old sample 100 lands on new sample 400 with 100 * 8 = 800, and each of the next three adds a
  // quarter of the step of 8.
  EXPECT_EQ(pcm->samples[400], 800);
  EXPECT_EQ(pcm->samples[401], 802);
  EXPECT_EQ(pcm->samples[403], 806);

  WavFile fast;
  fast.rate = 48000;
  fast.data = std::string(2 * 48000, '\0');
  pcm = DecodeWav(fast.Bytes(), problem);
  ASSERT_TRUE(pcm) << problem;
  EXPECT_EQ(pcm->samples.size(), 44100u);
}

TEST(WavTest, RefusesBrokenAndUnknownFiles) {
  auto with = [](auto change) {
    WavFile file;
    file.data = Samples16({1, 2, 3, 4});
    change(file);
    return file.Bytes();
  };
  std::string good = with([](WavFile&) {});
  std::string badFrame = good;
  // Patched by hand because Bytes works this field out itself: a mono 16-bit frame has 2 bytes,
  // and 4 contradicts that.
  badFrame[32] = 4;  // the frame size
  std::string noFmt = good;
  noFmt.replace(12, 4, "junk");
  struct Case {
    std::string name, bytes, problem;
  } cases[] = {
      {"empty", "", "not a WAV file (no RIFF WAVE header)"},
      {"other RIFF", "RIFF\4\0\0\0AVI ", "not a WAV file (no RIFF WAVE header)"},
      {"cut short", good.substr(0, good.size() - 3), "the \"data\" chunk runs past the end of the file"},
      {"header only", good.substr(0, 12), "no format chunk"},
      {"no format", noFmt, "no format chunk"},
      {"no data", good.substr(0, 36), "no data chunk"},
      {"float", with([](WavFile& f) { f.format = 3; f.bits = 32; }), "format 3 is not plain PCM"},
      {"24 bits", with([](WavFile& f) { f.bits = 24; }), "24-bit samples (only 8 and 16 bits are read)"},
      {"surround", with([](WavFile& f) { f.channels = 6; }), "6 channels (only mono and stereo are read)"},
      {"no channels", with([](WavFile& f) { f.channels = 0; }), "0 channels (only mono and stereo are read)"},
      {"no rate", with([](WavFile& f) { f.rate = 0; }), "a rate of 0 Hz"},
      {"frame size", badFrame, "the frame size does not match the channels and bits"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(DecodeWav(c.bytes, problem)) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
  }
}

}  // namespace
}  // namespace runeward::audio
