// The window after an error: Linger keeps the text screen with the message up until a
// key goes down or the window is closed, draws it again when the window asks, and lets
// other input pass; a window that plays a script does not wait at all.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "program/text_font.h"

namespace runeward {
namespace {

// Ends a Linger that would wait for ever: after a generous while it closes the window
// itself, and says so.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; })) {
            fired_ = true;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
          }
        }) {}
  ~Watchdog() { Finish(); }
  // True when Linger had to be ended by the watchdog.
  bool Finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> fired_ = false;
  std::thread thread_;
};

SDL_Event Event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    e.key.keysym.sym = SDLK_SPACE;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  }
  if (type == SDL_WINDOWEVENT) e.window.event = SDL_WINDOWEVENT_EXPOSED;
  if (type == SDL_MOUSEMOTION) e.motion.x = e.motion.y = 5;
  return e;
}

void Push(const std::vector<Uint32>& types) {
  for (Uint32 type : types) {
    SDL_Event e = Event(type);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
}

int Queued(Uint32 type) {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type);
}

// The window the host opened: the only one there is.
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

std::unique_ptr<Host> ErrorScreen(std::unique_ptr<ScriptRunner> script = nullptr) {
  SdlHostOptions options;
  options.scale = 1;
  options.gamepad = false;
  options.renderer = "software";  // draws into the window's surface, which the test reads
  options.script = std::move(script);
  std::unique_ptr<Host> host = MakeSdlHost(std::move(options));
  host->SetTextMode();
  host->PrintTextLine(1, 1, 15, "Error: the map is missing");  // rows and columns from 1
  // What the window has said of itself so far is no part of the test.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  return host;
}

// The display stays open between the tests' windows: a virtual X server left by its last
// client starts afresh, and a window opened meanwhile finds no display.
class SdlLinger : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(SdlLinger, WaitsPastOtherInputForAKeyDown) {
  std::unique_ptr<Host> host = ErrorScreen();
  // A key let go, the pointer moved and the window uncovered do not end it; the key
  // pressed after them does, and is taken.
  Push({SDL_KEYUP, SDL_MOUSEMOTION, SDL_WINDOWEVENT, SDL_KEYDOWN});
  Watchdog watchdog;
  host->Linger();
  EXPECT_FALSE(watchdog.Finish()) << "Linger did not end on the key";
  EXPECT_EQ(Queued(SDL_KEYDOWN), 0);
  EXPECT_EQ(Queued(SDL_MOUSEMOTION), 0);
}

TEST_F(SdlLinger, EndsWhenTheWindowIsClosed) {
  std::unique_ptr<Host> host = ErrorScreen();
  Push({SDL_MOUSEMOTION, SDL_QUIT, SDL_KEYDOWN});
  Watchdog watchdog;
  host->Linger();
  EXPECT_FALSE(watchdog.Finish()) << "Linger did not end on the close";
  // Ended at the close: the key after it is still to come.
  EXPECT_EQ(Queued(SDL_KEYDOWN), 1);
}

TEST_F(SdlLinger, ShowsTheTextScreenWhileItWaits) {
  std::unique_ptr<Host> host = ErrorScreen();
  SDL_Window* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  // Blank the window, so that only Linger's drawing can put the message there.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x10, 0x20, 0x30));
  Push({SDL_KEYDOWN});
  Watchdog watchdog;
  host->Linger();
  EXPECT_FALSE(watchdog.Finish());
  ASSERT_EQ(SDL_LockSurface(surface), 0);
  int white = 0, blank = 0;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                      x * surface->format->BytesPerPixel,
                  surface->format->BytesPerPixel);
      Uint8 r, g, b;
      SDL_GetRGB(pixel, surface->format, &r, &g, &b);
      white += r == 0xFF && g == 0xFF && b == 0xFF;
      blank += r == 0x10 && g == 0x20 && b == 0x30;
    }
  }
  SDL_UnlockSurface(surface);
  EXPECT_GT(white, 20) << "the message in white";
  EXPECT_EQ(blank, 0) << "the whole window drawn again";
}

TEST_F(SdlLinger, AWindowPlayingAScriptDoesNotWait) {
  std::unique_ptr<Host> host = ErrorScreen(std::make_unique<ScriptRunner>(ParseScript("idle\n")));
  Push({SDL_KEYDOWN});
  Watchdog watchdog;
  host->Linger();
  EXPECT_FALSE(watchdog.Finish());
  EXPECT_EQ(Queued(SDL_KEYDOWN), 1) << "the key left for whatever comes next";
}

}  // namespace
}  // namespace runeward
