// The yardstick for the window's cost: a minimal SDL program that shows a changing
// 320x200 picture in a window of the given size at the given rate, through a streaming
// texture as the game's window does. Runs for the given number of seconds.
//
//   present_baseline WIDTH HEIGHT FRAMES-PER-SECOND SECONDS

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int rate = std::atoi(argv[3]);
  const double seconds = std::atof(argv[4]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, 320, 200);
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::nanoseconds(1'000'000'000 / rate);
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds));
  auto next = Clock::now();
  for (uint32_t frame = 0; Clock::now() < end; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < 200; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < 320; ++x) row[x] = 0xFF000000u | ((x + y + frame) * 0x010305u);
      }
      SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    next += period;
    std::this_thread::sleep_until(next);
  }
  SDL_Quit();
  return 0;
}
