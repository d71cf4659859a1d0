#include "hosts/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/effect_variants.h"
#include "audio/mixer.h"
#include "audio/pcm.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

constexpr int kBufferSamples = 1024;  // 23 ms at 44.1 kHz
constexpr size_t kQueueSlots = 256;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void KeepLongest(std::atomic<int64_t>& longest, int64_t value) {
  int64_t seen = longest.load(std::memory_order_relaxed);
  while (value > seen && !longest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
  }
}

// A tune rendered on a thread of its own; the audio thread takes it once it is ready.
struct TuneEntry {
  std::atomic<bool> ready{false};
  audio::RenderedTune tune;  // complete before ready is set, unchanged after
  std::thread worker;
};

struct Request {
  enum class Kind { kEffect, kMusic };
  Kind kind = Kind::kEffect;
  const audio::EffectSamples* effect = nullptr;  // kEffect: plays once it is ready
  audio::EffectStyle style;                      // its variant
  const TuneEntry* tune = nullptr;  // kMusic: none is silence
  int64_t madeNs = 0;
};

// Requests from the game's thread to the audio thread: one writer, one reader, no lock.
class RequestQueue {
 public:
  bool Push(const Request& request) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t next = (head + 1) % kQueueSlots;
    if (next == tail_.load(std::memory_order_acquire)) return false;
    slots_[head] = request;
    head_.store(next, std::memory_order_release);
    return true;
  }
  bool Pop(Request& request) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    request = slots_[tail];
    tail_.store((tail + 1) % kQueueSlots, std::memory_order_release);
    return true;
  }

 private:
  std::array<Request, kQueueSlots> slots_{};
  std::atomic<size_t> head_{0};
  std::atomic<size_t> tail_{0};
};

}  // namespace

struct SdlAudio::Device {
  Device(std::filesystem::path dataDir, const audio::SoundSettings& settings, std::ostream& problems)
      : bank(std::move(dataDir), problems), settings(settings), problems(problems) {}

  // Shared by both threads.
  SDL_AudioDeviceID id = 0;
  int bufferSamples = kBufferSamples;
  RequestQueue queue;
  std::atomic<bool> muted{false};
  std::atomic<int64_t> callbacks{0}, late{0}, dropped{0}, longestGapNs{0}, longestWaitNs{0};

  // The game's thread only.
  audio::SoundBank bank;
  audio::SoundSettings settings;
  std::ostream& problems;
  std::map<std::filesystem::path, std::unique_ptr<TuneEntry>> tunes;
  audio::EffectVariants variants;

  // The audio thread only.
  audio::Mixer mixer;
  // Effects whose file is still being read (a campaign's own WAV, the first time),
  // played as soon as it is there; more than fit are not played.
  struct Waiting {
    const audio::EffectSamples* effect = nullptr;
    audio::EffectStyle style;
  };
  std::array<Waiting, 16> waiting{};
  bool musicPending = false;
  const TuneEntry* pendingTune = nullptr;
  int64_t lastCallbackNs = -1;

  void Send(const Request& request) {
    if (!queue.Push(request)) dropped.fetch_add(1, std::memory_order_relaxed);
  }

  void Hold(const audio::EffectSamples* effect, const audio::EffectStyle& style) {
    for (Waiting& slot : waiting) {
      if (!slot.effect) {
        slot = Waiting{effect, style};
        return;
      }
    }
    dropped.fetch_add(1, std::memory_order_relaxed);
  }

  void Mix(std::span<int16_t> out) {
    const int64_t now = NowNs();
    if (lastCallbackNs >= 0) {
      const int64_t gap = now - lastCallbackNs;
      KeepLongest(longestGapNs, gap);
      const int64_t period = int64_t{1'000'000'000} * bufferSamples / audio::kSampleRate;
      if (gap > 2 * period) late.fetch_add(1, std::memory_order_relaxed);
    }
    lastCallbackNs = now;
    callbacks.fetch_add(1, std::memory_order_relaxed);

    Request request;
    while (queue.Pop(request)) {
      KeepLongest(longestWaitNs, now - request.madeNs);
      if (request.kind == Request::Kind::kEffect) {
        Hold(request.effect, request.style);
      } else {
        musicPending = true;
        pendingTune = request.tune;
      }
    }
    for (Waiting& slot : waiting) {
      if (slot.effect && slot.effect->ready.load(std::memory_order_acquire)) {
        if (!slot.effect->samples.empty()) mixer.Play(slot.effect->samples, slot.style);
        slot.effect = nullptr;
      }
    }
    // The music playing goes on until the tune asked for is ready.
    if (musicPending && (!pendingTune || pendingTune->ready.load(std::memory_order_acquire))) {
      if (pendingTune) {
        mixer.SetMusic(pendingTune->tune.pcm.samples, pendingTune->tune.loopStart);
      } else {
        mixer.SetMusic({}, 0);
      }
      musicPending = false;
    }
    audio::Volumes volumes = settings.volumes;
    volumes.muted = muted.load(std::memory_order_relaxed);
    mixer.SetVolumes(volumes);
    mixer.Render(out);
  }
};

namespace {

// The audio drivers to try, in order: those SDL_AUDIODRIVER names, else every driver
// of this SDL that plays to a device (not the disk's file, nor the dummy's nothing).
std::vector<std::string> AudioDriversToTry() {
  std::vector<std::string> drivers;
  const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  if (asked && *asked) {
    std::stringstream list(asked);
    for (std::string name; std::getline(list, name, ',');) {
      if (!name.empty()) drivers.push_back(name);
    }
    return drivers;
  }
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (name != "disk" && name != "dummy") drivers.push_back(name);
  }
  return drivers;
}

// Opens the audio device; when the driver SDL chose cannot (a WASAPI device that will not
// open, say), each driver after it in turn, with a line for each that failed.
SDL_AudioDeviceID OpenAudioDevice(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained,
                                  std::ostream& problems) {
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (id != 0) return id;
  const std::vector<std::string> drivers = AudioDriversToTry();
  std::string failed = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
  auto next = std::find(drivers.begin(), drivers.end(), failed);
  next = next == drivers.end() ? drivers.begin() : next + 1;
  for (; next != drivers.end(); ++next) {
    problems << "runeward: the audio driver " << failed << " cannot open a device (" << SDL_GetError()
             << "); trying " << *next << "\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, next->c_str(), SDL_HINT_OVERRIDE);
    // (A driver that does not start leaves the subsystem down; quitting it then is harmless.)
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
      if (id != 0) return id;
    }
    failed = *next;
  }
  return 0;
}

void MixInto(void* user, Uint8* stream, int bytes) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  static_cast<SdlAudio::Device*>(user)->Mix(
      std::span<int16_t>(samples, static_cast<size_t>(bytes) / sizeof(int16_t)));
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::filesystem::path dataDir,
                                         const audio::SoundSettings& settings,
                                         std::ostream& problems) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problems << "runeward: no sound: " << SDL_GetError() << "\n";
    return nullptr;
  }
  auto device = std::make_unique<Device>(std::move(dataDir), settings, problems);
  device->muted = settings.volumes.muted;
  // The bundled effects are read now, so that the first of each costs the game nothing.
  for (int s = 0; s < audio::kSoundCount; ++s) device->bank.Effect(static_cast<audio::Sound>(s), "");

  SDL_AudioSpec wanted{};
  wanted.freq = audio::kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = MixInto;
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // Without allowed changes SDL converts to whatever the hardware wants by itself.
  device->id = OpenAudioDevice(wanted, obtained, problems);
  if (device->id == 0) {
    problems << "runeward: no sound: cannot open an audio device: " << SDL_GetError() << "\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  device->bufferSamples = obtained.samples;
  SDL_PauseAudioDevice(device->id, 0);
  return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(device)));
}

SdlAudio::SdlAudio(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SdlAudio::~SdlAudio() {
  SDL_CloseAudioDevice(device_->id);
  for (auto& [file, entry] : device_->tunes) {
    if (entry->worker.joinable()) entry->worker.join();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::PlayEffect(audio::Sound sound, const std::string& campaignDir) {
  if (sound == audio::Sound::kStep && !device_->settings.stepSound) return;
  Request request;
  request.kind = Request::Kind::kEffect;
  // The game's thread never reads a sound's file: a campaign's own WAV is read on a
  // thread of its own the first time it is wanted, and plays once it is there.
  const audio::EffectSamples& effect = device_->bank.EffectInBackground(sound, campaignDir);
  if (effect.ready.load(std::memory_order_acquire) && effect.samples.empty()) return;
  request.effect = &effect;
  request.style = device_->variants.Next(sound);
  request.madeNs = NowNs();
  device_->Send(request);
}

void SdlAudio::PlayMusic(const std::string& campaignDir, const std::string& name) {
  Request request;
  request.kind = Request::Kind::kMusic;
  request.madeNs = NowNs();
  std::optional<std::filesystem::path> file = device_->bank.TuneFile(campaignDir, name);
  if (file && device_->settings.volumes.music > 0) {
    auto [at, added] = device_->tunes.try_emplace(*file);
    if (added) {
      at->second = std::make_unique<TuneEntry>();
      TuneEntry* entry = at->second.get();
      std::ostream* problems = &device_->problems;
      entry->worker = std::thread([entry, problems, path = *file] {
        std::string problem;
        if (auto tune = audio::LoadTune(path, problem)) {
          entry->tune = std::move(*tune);
        } else {
          std::ostringstream line;
          line << "runeward: " << Utf8Of(path) << ": " << problem << "; no music\n";
          *problems << line.str() << std::flush;
        }
        entry->ready.store(true, std::memory_order_release);
      });
    }
    request.tune = at->second.get();
  }
  device_->Send(request);
}

void SdlAudio::ToggleMute() { device_->muted.store(!device_->muted.load()); }

AudioDeviceStats SdlAudio::Stats() const {
  AudioDeviceStats stats;
  stats.callbacks = device_->callbacks.load();
  stats.bufferSamples = device_->bufferSamples;
  stats.lateCallbacks = device_->late.load();
  stats.longestGapMs = static_cast<double>(device_->longestGapNs.load()) / 1e6;
  stats.longestWaitMs = static_cast<double>(device_->longestWaitNs.load()) / 1e6;
  stats.requestsDropped = device_->dropped.load();
  return stats;
}

}  // namespace runeward
