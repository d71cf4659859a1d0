/*
 * Turns SDL's controller events into key codes for the game. Handle is the centre: an "added"
 * event opens a controller and files it in pads_ under its instance id, and later events look it
 * up there, so an event for an id not on file yields no codes. Each entry has its own PadKeys,
 * which works out the codes from buttons and axes translated out of SDL's numbering. A "removed"
 * event releases the keys of that controller and drops its entry.
 */
#include "hosts/sdl/sdl_gamepad.h"

#include <iostream>
#include <optional>

namespace runeward {

namespace {

// Buttons with no case here, such as paddles, give nullopt, and Handle then drops the event.
std::optional<PadButton> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::kA;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::kB;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::kX;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::kY;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::kBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::kGuide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::kLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::kRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::kRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::kDpadRight;
    default: return std::nullopt;
  }
}

std::optional<PadAxis> AxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::kLeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::kLeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::kRightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::kRightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::kLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::kRightTrigger;
    default: return std::nullopt;
  }
}

}  // namespace

SdlGamepads::SdlGamepads(int deadZonePercent) : deadZonePercent_(deadZonePercent) {
  // On failure ready_ stays false: Handle then ignores events, and the destructor does not quit a
  // subsystem that was never started.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::cerr << "runeward: game controllers are not available: " << SDL_GetError() << "\n";
    return;
  }
  ready_ = true;
  // Controllers already plugged in arrive as "added" events, like those plugged in later.
}

SdlGamepads::~SdlGamepads() {
  // Controllers are closed first, while the subsystem they belong to is still running.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::IsPadEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

std::vector<uint8_t> SdlGamepads::Handle(const SDL_Event& event) {
  if (!ready_) return {};
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For this event alone "which" is a device index, good only for opening; the other events
      // carry the instance id, so that is the key of pads_.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) return {};
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (pads_.count(id)) {
        // Opening a controller twice gives the same handle with one more reference; this close
        // gives back the extra one and leaves the filed handle usable.
        SDL_GameControllerClose(controller);  // already open
        return {};
      }
      pads_.emplace(id, Pad{controller, PadKeys(deadZonePercent_)});
      const char* name = SDL_GameControllerName(controller);
      // SDL may know no name, and a null pointer must not go to the stream.
      std::cerr << "runeward: game controller connected: " << (name ? name : "unnamed") << "\n";
      return {};
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(event.cdevice.which);
      if (it == pads_.end()) return {};
      // The break codes are taken before the erase, which destroys the PadKeys that knows what is
      // held; without them those keys would stay down in the game.
      std::vector<uint8_t> codes = it->second.keys.ReleaseAll();
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      return codes;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(event.cbutton.which);
      auto button = ButtonOf(event.cbutton.button);
      if (it == pads_.end() || !button) return {};
      return it->second.keys.Button(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(event.caxis.which);
      auto axis = AxisOf(event.caxis.axis);
      if (it == pads_.end() || !axis) return {};
      // The raw value goes on, -32768 to 32767 for a stick; the dead zone was given to PadKeys
      // when the controller was added.
      return it->second.keys.Axis(*axis, event.caxis.value);
    }
    default:
      return {};
  }
}

}  // namespace runeward
