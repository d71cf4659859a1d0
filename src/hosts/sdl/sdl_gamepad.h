#pragma once
// Game controllers through SDL's game-controller support, plugged in and out at any
// time. Each controller's buttons and stick become key codes (see gamepad.h).

#include <SDL.h>

#include <cstdint>
#include <map>
#include <vector>

#include "program/gamepad.h"

namespace runeward {

class SdlGamepads {
 public:
  explicit SdlGamepads(int deadZonePercent);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // True for the events that belong to controllers.
  static bool IsPadEvent(const SDL_Event& event);
  // Opens and closes controllers as they come and go and gives the make and break codes
  // an event stands for (break codes for every key held by a controller that went away).
  std::vector<uint8_t> Handle(const SDL_Event& event);
  // The controllers open now.
  int Plugged() const { return static_cast<int>(pads_.size()); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    PadKeys keys;
  };
  bool ready_ = false;
  int deadZonePercent_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace runeward
