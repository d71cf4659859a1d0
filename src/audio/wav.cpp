/*
 * Turns mono 16-bit samples into WAV bytes and WAV bytes back into such samples. Writing and
 * reading share one pair of little-endian helpers, so the byte order of the machine does not
 * matter. EncodeWav builds a whole file in memory, while StreamHeader builds just the front of one
 * whose samples are written separately. DecodeWav walks the chunks first, then checks the format
 * and the length, and converts last, so a refused file costs no sample memory.
 */
#include "audio/wav.h"

#include <cmath>
#include <cstdint>

namespace runeward::audio {

namespace {

// Lowest byte first: the value 0x0102 in 2 bytes is appended as 02 01. At most 4 bytes may be
// asked for, since a shift by 32 is undefined.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller makes sure that at + count lies inside the view. The inner cast to uint8_t keeps a
// byte of 0x80 or more from spreading its sign over the higher bits.
uint32_t GetLe(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return value;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

std::string EncodeWav(const Pcm& pcm) {
  const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // A RIFF size leaves out the 8 bytes of the id and of the size itself: 3 samples give 6 data
  // bytes, a size of 42 and a file of 50.
  PutLe(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLe(out, 16, 4);
  PutLe(out, kFormatPcm, 2);
  PutLe(out, 1, 2);            // channels
  PutLe(out, kSampleRate, 4);
  PutLe(out, kSampleRate * 2, 4);  // bytes a second
  PutLe(out, 2, 2);            // bytes a frame
  PutLe(out, 16, 2);           // bits a sample
  out += "data";
  PutLe(out, dataBytes, 4);
  for (int16_t s : pcm.samples) PutLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

// Both forms take the same room, 12 + 36 + 24 + 8 = 80 bytes, so the final header fits exactly
// over the first and the samples need not move.
std::string StreamHeader(uint64_t sampleCount) {
  const uint64_t dataBytes = sampleCount * 2;
  const uint64_t riffBytes = kStreamHeaderBytes - 8 + dataBytes;
  // Judged by the RIFF size, which outgrows 32 bits before the data size: 2147483611 samples give
  // 4294967294 and stay RIFF, one more gives 4294967296 and becomes RF64.
  const bool large = riffBytes > UINT32_MAX;
  auto put64 = [](std::string& out, uint64_t value) {
    PutLe(out, static_cast<uint32_t>(value), 4);
    PutLe(out, static_cast<uint32_t>(value >> 32), 4);
  };
  std::string out;
  out.reserve(kStreamHeaderBytes);
  out += large ? "RF64" : "RIFF";
  PutLe(out, large ? UINT32_MAX : static_cast<uint32_t>(riffBytes), 4);
  out += "WAVE";
  out += large ? "ds64" : "JUNK";
  PutLe(out, 28, 4);
  put64(out, large ? riffBytes : 0);
  put64(out, large ? dataBytes : 0);
  put64(out, large ? sampleCount : 0);
  PutLe(out, 0, 4);  // no table of other chunks' sizes
  out += "fmt ";
  PutLe(out, 16, 4);
  PutLe(out, kFormatPcm, 2);
  PutLe(out, 1, 2);
  PutLe(out, kSampleRate, 4);
  PutLe(out, kSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out += "data";
  PutLe(out, large ? UINT32_MAX : static_cast<uint32_t>(dataBytes), 4);
  return out;
}

std::optional<Pcm> DecodeWav(std::string_view bytes, std::string& problem, int maxSeconds) {
  auto fail = [&](std::string reason) -> std::optional<Pcm> {
    problem = std::move(reason);
    return std::nullopt;
  };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return fail("not a WAV file (no RIFF WAVE header)");

  bool haveFormat = false;
  uint32_t format = 0, channels = 0, rate = 0, bits = 0, frameBytes = 0;
  std::string_view data;
  bool haveData = false;
  size_t at = 12;
  // Format and data may come in either order, as they are judged after the walk. Fewer than 8
  // bytes left over at the end are ignored.
  while (at + 8 <= bytes.size()) {
    std::string_view id = bytes.substr(at, 4);
    uint32_t size = GetLe(bytes, at + 4, 4);
    at += 8;
    // Compared with what is left, not as at + size, so the sum cannot overflow.
    if (size > bytes.size() - at) return fail("the \"" + std::string(id) + "\" chunk runs past the end of the file");
    if (id == "fmt ") {
      if (size < 16) return fail("the format chunk is too short");
      format = GetLe(bytes, at, 2);
      channels = GetLe(bytes, at + 2, 2);
      rate = GetLe(bytes, at + 4, 4);
      frameBytes = GetLe(bytes, at + 12, 2);
      bits = GetLe(bytes, at + 14, 2);
      if (format == kFormatExtensible) {
        // The sub-format's first two bytes name the real format.
        if (size < 40) return fail("the extensible format chunk is too short");
        format = GetLe(bytes, at + 24, 2);
      }
      haveFormat = true;
    } else if (id == "data") {
      data = bytes.substr(at, size);
      haveData = true;
    }
    // Chunks start at even offsets: one of 5 bytes is followed by a padding byte.
    at += size + (size & 1);
  }
  if (!haveFormat) return fail("no format chunk");
  if (!haveData) return fail("no data chunk");
  if (format != kFormatPcm) return fail("format " + std::to_string(format) + " is not plain PCM");
  if (bits != 8 && bits != 16) return fail(std::to_string(bits) + "-bit samples (only 8 and 16 bits are read)");
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (only mono and stereo are read)");
  if (rate < 1000 || rate > 384000) return fail("a rate of " + std::to_string(rate) + " Hz");
  // After this check a frame is 1, 2 or 4 bytes, so the division below is never by zero.
  if (frameBytes != channels * bits / 8) return fail("the frame size does not match the channels and bits");

  const size_t frames = data.size() / frameBytes;
  if (frames > static_cast<uint64_t>(maxSeconds) * rate) {
    return fail("longer than " + std::to_string(maxSeconds) + " seconds (" +
                std::to_string(frames / rate) + " s)");
  }
  // One frame mixed down to mono, read straight from the file's bytes.
  auto mono = [&](size_t i) {
    float sum = 0;
    for (uint32_t c = 0; c < channels; ++c) {
      size_t offset = i * frameBytes + c * (bits / 8);
      // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
      if (bits == 8) sum += (static_cast<float>(static_cast<uint8_t>(data[offset])) - 128.0f) * 256.0f;
      else sum += static_cast<float>(static_cast<int16_t>(GetLe(data, offset, 2)));
    }
    return sum / static_cast<float>(channels);
  };

  Pcm pcm;
  if (rate == static_cast<uint32_t>(kSampleRate)) {
    pcm.samples.reserve(frames);
    for (size_t i = 0; i < frames; ++i) pcm.samples.push_back(static_cast<int16_t>(std::lround(mono(i))));
    return pcm;
  }
  // Another rate: read between its samples in a straight line.
  const double ratio = static_cast<double>(rate) / kSampleRate;
  // At half of kSampleRate the ratio is 0.5: 100 frames become 200 samples, and sample 3 lies at
  // 1.5, midway between frames 1 and 2.
  const size_t count = static_cast<size_t>(std::llround(static_cast<double>(frames) / ratio));
  pcm.samples.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    double position = i * ratio;
    size_t k = static_cast<size_t>(position);
    double part = position - static_cast<double>(k);
    // The last frame has no successor and is held, so nothing is read past the data.
    float a = k < frames ? mono(k) : 0.0f, b = k + 1 < frames ? mono(k + 1) : a;
    pcm.samples.push_back(static_cast<int16_t>(std::lround(a + (b - a) * part)));
  }
  return pcm;
}

}  // namespace runeward::audio
