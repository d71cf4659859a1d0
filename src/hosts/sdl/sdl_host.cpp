#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "program/frame_layout.h"
#include "program/pc_keymap.h"
#include "platform/program_exit.h"
#include "program/screen_png.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "program/text_font.h"
#include "platform/clock.h"
#include "platform/utf8_path.h"

namespace runeward {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFramePeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
// A renderer that has drawn no frame this long after the window opened gives way.
constexpr auto kFirstFrameWait = std::chrono::seconds(3);

// SDL's index of a renderer by its name; -1 when this SDL has none of that name.
int RenderDriverIndex(const std::string& name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name) return i;
  }
  return -1;
}

uint32_t Rgb6(const std::array<uint8_t, 768>& table, int index) {
  auto c = [&](int k) { return static_cast<uint32_t>((table[3 * index + k] & 63) * 255 / 63); };
  return 0xFF000000u | (c(0) << 16) | (c(1) << 8) | c(2);
}

// Where no display can be opened, SDL falls back on a video driver that draws into memory
// only: the game would play on unseen and never end. Such a driver is used only when the
// player asked for one (SDL_VIDEODRIVER); otherwise the run stops here and says why.
void RequireVisibleVideoDriver() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked && *asked) return;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string where = "no display was found";
  if (x11 && *x11) {
    where = std::string("the display ") + x11 + " cannot be opened";
  } else if (wayland && *wayland) {
    where = std::string("the Wayland display ") + wayland + " cannot be opened";
  } else {
    where += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  throw std::runtime_error(where + ": no window can be shown; 'runeward --headless --script FILE' "
                                   "plays without one");
}

class SdlHost final : public Host {
 public:
  explicit SdlHost(SdlHostOptions options) : options_(std::move(options)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    RequireVisibleVideoDriver();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    const int rowsShown = options_.aspectCorrection ? 240 : 200;
    int scale = options_.scale > 0 ? options_.scale : 3;
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
      while (scale > 1 && (320 * scale > desktop.w || rowsShown * scale > desktop.h)) --scale;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Runeward", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               320 * scale, rowsShown * scale, flags);
    if (!window_) Fail("cannot open a window");
    CreateRenderer(RendererAfterTheLastStart());
    SDL_StartTextInput();
    if (options_.gamepad) gamepads_ = std::make_unique<SdlGamepads>(options_.stickDeadZone);
    if (options_.script) {
      options_.script->ConnectHost(ScriptRunner::HostLinks{
          .deliverKey = [this](uint8_t code) { DeliverKey(code); },
          .typeText = [this](const std::string& text) { QueueTyped(text); },
          .hookInstalled = [this] { return HasKeySink(); },
          .framesShown = [this] { return framesShown; },
      });
      options_.script->ConnectPointer(ScriptRunner::PointerLinks{
          .movePointer = [this](int x, int y) { pointer.x = x, pointer.y = y; },
          .setButton = [this](int button, bool down) { pointer.SetButton(button, down); },
          .turnWheel = [this](int steps) { pointer.wheel += steps; },
      });
    }
    lastFrame_ = Clock::now();
    windowOpened_ = lastFrame_;
    Present(true);
  }

  const std::string& rendererName() const { return rendererName_; }

  ~SdlHost() override {
    FirstFrameDrawn();  // an orderly end, drawn or not, is no renderer's fault
    gamepads_.reset();
    DestroyRenderer();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void ShowFrame() override {
    // The emulated display shows a new frame at most 70 times a second.
    auto due = lastFrame_ + kFramePeriod;
    auto now = Clock::now();
    if (now < due) {
      std::this_thread::sleep_until(due);
      now = due;
    }
    lastFrame_ = now;
    Present(false);
    ++framesShown;
    if (options_.maxFrames > 0 && framesShown >= options_.maxFrames) {
      throw ProgramExit{ExitReason::kFrameLimit};
    }
    Poll(false);
  }

  bool InVerticalRetrace() override {
    // The retrace is the last twelfth of every display period.
    auto sinceStart = Clock::now() - start_;
    auto phase = sinceStart % kFramePeriod;
    return phase > kFramePeriod * 11 / 12;
  }

  void SetTextMode() override {
    Host::SetTextMode();
    Present(false);
  }

  void PrintTextLine(int row, int column, int colour, const std::string& text) override {
    Host::PrintTextLine(row, column, colour, text);
    Present(false);
  }

  std::string ReadTypedKey() override {
    if (HasKeySink() || typed_.empty()) return "";
    std::string key = typed_.front();
    typed_.pop_front();
    return key;
  }

  void Poll(bool blocked) override {
    if (blocked) {
      // Nothing to do until something happens: sleep in the event queue, not in a spin.
      SDL_WaitEventTimeout(nullptr, 4);
    }
    // While recording, input is taken only where a replay can find the same point again:
    // at the first poll after a displayed frame, or while the game is blocked.
    InputRecorder* recorder = options_.recorder;
    const int64_t inputBefore = anyInput_;
    if (!recorder || blocked || framesShown != lastInputFrame_) {
      lastInputFrame_ = framesShown;
      if (recorder) recorder->BeginPoll(framesShown, blocked);
      if (options_.beforeEvents) options_.beforeEvents();
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);
    }
    if (options_.script) options_.script->OnPoll(blocked);
    if (blocked && dirty_) Present(false);
    // Waiting: blocked, and nothing came in this poll for the game to act on first.
    if (options_.progress) {
      options_.progress->Note(framesShown, inputEvents_, blocked && anyInput_ == inputBefore);
    }
  }

  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }

  void Delay(int64_t units) override {
    if (units > 0) std::this_thread::sleep_for(std::chrono::microseconds(units * 50));
  }

  bool TypesText() const override { return !options_.script; }
  bool ControllerPlugged() const override { return gamepads_ && gamepads_->Plugged() > 0; }

  void Linger() override {
    if (options_.script) return;
    Present(true);
    // Keep the message up until a key goes down or the window is closed.
    for (;;) {
      SDL_Event event;
      if (!SDL_WaitEventTimeout(&event, 50)) continue;
      if (event.type == SDL_QUIT || event.type == SDL_KEYDOWN) return;
      if (event.type == SDL_WINDOWEVENT) Present(true);
    }
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
  }

  // The renderer asked for, or software when the last start never drew its first frame;
  // the check file then stands until this start has drawn one.
  std::string RendererAfterTheLastStart() {
    const std::filesystem::path& check = options_.rendererCheck;
    if (check.empty()) return options_.renderer;
    std::error_code error;
    std::string renderer = options_.renderer;
    if (std::filesystem::exists(check, error)) {
      std::ifstream in(check, std::ios::binary);
      std::string last;
      std::getline(in, last);
      std::cerr << "runeward: the last start (renderer " << last
                << ") ended before it drew a frame; drawing in software\n";
      renderer = "software";
    }
    std::filesystem::create_directories(check.parent_path(), error);
    std::ofstream(check, std::ios::binary) << renderer << "\n";
    checkStanding_ = true;
    return renderer;
  }

  void FirstFrameDrawn() {
    if (!checkStanding_) return;
    checkStanding_ = false;
    std::error_code error;
    std::filesystem::remove(options_.rendererCheck, error);
  }

  // The renderer asked for, else SDL's best, else software; and the two textures.
  void CreateRenderer(const std::string& asked) {
    if (asked != "auto" && asked != "software") {
      const int index = RenderDriverIndex(asked);
      if (index < 0) {
        std::cerr << "runeward: this build has no renderer " << asked << "; using the system's own\n";
      } else if (!TryRenderer(index, 0)) {
        std::cerr << "runeward: the renderer " << asked << " cannot draw (" << SDL_GetError()
                  << "); using the system's own\n";
      }
    }
    if (!renderer_ && asked != "software") TryRenderer(-1, SDL_RENDERER_ACCELERATED);
    if (!renderer_ && !TryRenderer(-1, SDL_RENDERER_SOFTWARE)) Fail("cannot draw in the window");
  }

  bool TryRenderer(int index, Uint32 flags) {
    renderer_ = SDL_CreateRenderer(window_, index, flags);
    if (renderer_) {
      graphics_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
      text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kTextPixelsW, kTextPixelsH);
    }
    SDL_RendererInfo info;
    if (!renderer_ || !graphics_ || !text_ || SDL_GetRendererInfo(renderer_, &info) != 0) {
      DestroyRenderer();
      return false;
    }
    rendererName_ = info.name;
    dirty_ = true;
    return true;
  }

  void DestroyRenderer() {
    if (text_) SDL_DestroyTexture(text_);
    if (graphics_) SDL_DestroyTexture(graphics_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    text_ = graphics_ = nullptr;
    renderer_ = nullptr;
  }

  // A renderer that has drawn nothing since the window opened, a few seconds on, gives
  // way to software.
  void GiveUpOnRendererIfItNeverDrew() {
    if (framesDrawn_ > 0 || rendererName_ == "software" ||
        Clock::now() - windowOpened_ < kFirstFrameWait) {
      return;
    }
    std::cerr << "runeward: the renderer " << rendererName_ << " has drawn no frame (" << SDL_GetError()
              << "); drawing in software\n";
    DestroyRenderer();
    if (!TryRenderer(-1, SDL_RENDERER_SOFTWARE)) Fail("cannot draw in the window");
  }

  void QueueTyped(const std::string& text) {
    if (HasKeySink()) return;
    for (char c : text) QueueTypedKey(std::string(1, c));
  }

  // One typed key: a character, or code 0 and a scan code for a key without one.
  void QueueTypedKey(const std::string& key) {
    if (HasKeySink()) return;
    if (options_.recorder && !options_.script) options_.recorder->Typed(key);
    typed_.push_back(key);
  }

  // One raw byte for the keyboard hook, from the keyboard or a controller.
  void SendKeyByte(uint8_t code) {
    if (!HasKeySink()) return;
    if (options_.recorder) options_.recorder->KeyByte(code);
    DeliverKey(code);
  }

  void HandlePad(const SDL_Event& event) {
    std::vector<uint8_t> codes = gamepads_->Handle(event);
    if (options_.script) return;
    for (uint8_t code : codes) {
      if (HasKeySink()) {
        SendKeyByte(code);
      } else if (code == 28) {
        QueueTyped("\r");  // Start ends the name entry of the high-score table
      }
    }
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        if (options_.recorder) options_.recorder->WindowClosed();
        throw ProgramExit{ExitReason::kFatalStop};
      case SDL_WINDOWEVENT:
        dirty_ = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!event.key.repeat) ++inputEvents_;
        ++anyInput_;
        HandleKey(event.key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        if (gamepads_) HandlePad(event);
        break;
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        if (event.type != SDL_MOUSEMOTION) ++inputEvents_;
        ++anyInput_;
        if (!options_.script) HandleMouse(event);
        break;
      case SDL_TEXTINPUT:
        if (!options_.script && HasKeySink() && editorInput) typedWhileHooked += event.text.text;
        if (!options_.script) {
          for (const char* p = event.text.text; *p; ++p) {
            if (static_cast<unsigned char>(*p) < 0x80) QueueTyped(std::string(1, *p));
          }
        }
        break;
      default:
        break;
    }
  }

  // The mouse, for the map editor: window points to pixels of the picture through the
  // same layout that draws it.
  void HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEWHEEL) {
      pointer.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      return;
    }
    if (event.type != SDL_MOUSEMOTION) {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) pointer.SetButton(0, down);
      if (event.button.button == SDL_BUTTON_RIGHT) pointer.SetButton(1, down);
    }
    const int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
    const int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
    if (windowW <= 0 || windowH <= 0) return;
    const int px = static_cast<int>(static_cast<int64_t>(x) * outputW / windowW);
    const int py = static_cast<int>(static_cast<int64_t>(y) * outputH / windowH);
    const Rect shown = FrameLayout(outputW, outputH, kScreenWidth, kScreenHeight,
                                   {options_.aspectCorrection, options_.integerScaling});
    const auto at = PixelUnder(shown, px, py, kScreenWidth, kScreenHeight);
    pointer.x = at ? at->x : -1;
    pointer.y = at ? at->y : -1;
  }

  // Keys the window keeps for itself (Alt+Enter, F9, F11, F12) never reach the game, neither
  // going down nor coming up. A key that went down as a host key comes up as one even
  // when Alt has been let go in between; an Enter that went down for the game comes up
  // for the game even when Alt was pressed meanwhile.
  bool HostKey(const SDL_KeyboardEvent& key) {
    SDL_Scancode code = key.keysym.scancode;
    bool fKey = code == SDL_SCANCODE_F9 || code == SDL_SCANCODE_F11 || code == SDL_SCANCODE_F12;
    if (key.type == SDL_KEYUP) return hostKeysDown_.erase(code) > 0 || fKey;
    bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    // A repeat belongs to whoever had the key's first press.
    bool hostKey = fKey || (key.repeat ? hostKeysDown_.count(code) > 0
                                       : enter && (key.keysym.mod & KMOD_ALT));
    if (!hostKey) return false;
    if (key.repeat) return true;
    hostKeysDown_.insert(code);
    if (code == SDL_SCANCODE_F12) {
      TakeScreenshot();
    } else if (code == SDL_SCANCODE_F9) {
      if (options_.muteKey) options_.muteKey();
    } else {
      fullscreen_ = !fullscreen_;
      if (fullscreen_) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      // Back in a window, its size is set again: where no window manager answers, SDL
      // would otherwise keep the desktop's size as the window's, and the mouse would
      // point through that size until the window was resized.
      if (!fullscreen_ && windowedW_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
      dirty_ = true;
    }
    return true;
  }

  void HandleKey(const SDL_KeyboardEvent& key) {
    if (HostKey(key) || options_.script) return;
    // The keys of play go through the player's bindings, also while the game reads typed
    // keys, so that a key let go meanwhile is not taken as still held. The map editor
    // has the keys as they are; a key comes up as the key it went down as.
    std::vector<uint8_t> bytes =
        playKeys_.Key(key.keysym.scancode, key.type == SDL_KEYDOWN, !editorInput);
    if (HasKeySink()) {
      for (uint8_t byte : bytes) SendKeyByte(byte);
      return;
    }
    if (key.type != SDL_KEYDOWN) return;
    // Typed characters: the printable ones arrive as text input; the rest come from keys.
    if (key.keysym.sym >= 32 && key.keysym.sym < 127) return;
    const std::string typed =
        TypedOfKey(key.keysym.scancode, 0, (key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0);
    if (!typed.empty()) QueueTypedKey(typed);
  }

  void TakeScreenshot() {
    if (options_.screenshotDir.empty()) return;
    if (textModeShown) {
      std::cerr << "runeward: screenshots show the graphics screen; the text screen is up\n";
      return;
    }
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "runeward-%Y%m%d-%H%M%S", &local);
    try {
      std::filesystem::create_directories(options_.screenshotDir);
      // A second screenshot within the same second gets a number of its own.
      auto path = options_.screenshotDir / (std::string(stamp) + ".png");
      for (int n = 2; std::filesystem::exists(path); ++n) {
        path = options_.screenshotDir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
      }
      WriteIndexedPng(path, screen, colourTable);
      std::cerr << "runeward: screenshot saved to " << Utf8Of(path) << "\n";
    } catch (const std::exception& e) {
      std::cerr << "runeward: screenshot failed: " << e.what() << "\n";
    }
  }

  // Hands a frame to the window only when its pixels or colours changed.
  void Present(bool force) {
    bool changed = force || dirty_ || textModeShown != shownText_;
    if (textModeShown) {
      changed = changed || textScreen != shownTextScreen_;
    } else {
      changed = changed || screen != shownScreen_ || colourTable != shownColours_;
    }
    if (!changed) return;
    dirty_ = false;
    shownText_ = textModeShown;

    SDL_Texture* texture = textModeShown ? text_ : graphics_;
    int pictureW = textModeShown ? kTextPixelsW : kScreenWidth;
    int pictureH = textModeShown ? kTextPixelsH : kScreenHeight;
    void* pixels = nullptr;
    int pitch = 0;
    bool drawn = SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0;
    if (drawn) {
      if (textModeShown) {
        RasterTextScreen(textScreen, static_cast<uint32_t*>(pixels), pitch / 4,
                         [](uint32_t rgb) { return 0xFF000000u | rgb; });
        shownTextScreen_ = textScreen;
      } else {
        uint32_t lookup[256];
        for (int i = 0; i < 256; ++i) lookup[i] = Rgb6(colourTable, i);
        for (int y = 0; y < kScreenHeight; ++y) {
          auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
          for (int x = 0; x < kScreenWidth; ++x) row[x] = lookup[screen[y * kScreenWidth + x]];
        }
        shownScreen_ = screen;
        shownColours_ = colourTable;
      }
      SDL_UnlockTexture(texture);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Rect r = FrameLayout(w, h, pictureW, pictureH,
                         {options_.aspectCorrection, options_.integerScaling});
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    drawn = SDL_RenderClear(renderer_) == 0 && drawn;
    drawn = SDL_RenderCopy(renderer_, texture, nullptr, &dst) == 0 && drawn;
    SDL_RenderPresent(renderer_);
    if (drawn) {
      if (++framesDrawn_ == 1) FirstFrameDrawn();
    } else {
      dirty_ = true;  // drawn again at the next chance
      GiveUpOnRendererIfItNeverDrew();
    }
  }


  SdlHostOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_ = nullptr;
  SDL_Texture* text_ = nullptr;
  std::string rendererName_;
  int64_t framesDrawn_ = 0;  // frames the renderer took whole
  bool checkStanding_ = false;  // options_.rendererCheck is written and not yet removed
  Clock::time_point windowOpened_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastFrame_;
  bool fullscreen_ = options_.fullscreen;
  int windowedW_ = 0, windowedH_ = 0;  // the window's size before fullscreen
  bool dirty_ = true;
  bool shownText_ = false;
  std::array<uint8_t, kScreenPixels> shownScreen_{};
  std::array<uint8_t, 768> shownColours_{};
  decltype(textScreen) shownTextScreen_{};
  std::deque<std::string> typed_;
  std::set<SDL_Scancode> hostKeysDown_;  // host keys that went down and are not up yet
  std::unique_ptr<SdlGamepads> gamepads_;
  PlayKeys playKeys_{options_.keys};
  int64_t lastInputFrame_ = -1;  // the frame after which input was last taken
  // For the progress report: the presses and releases of keys and mouse buttons and the
  // wheel's turns taken from the window, and those with every move of the pointer.
  int64_t inputEvents_ = 0;
  int64_t anyInput_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(SdlHostOptions options) {
  return std::make_unique<SdlHost>(std::move(options));
}

std::string SdlRendererName(const Host& host) {
  const auto* sdl = dynamic_cast<const SdlHost*>(&host);
  return sdl ? sdl->rendererName() : std::string();
}

}  // namespace runeward
