/*
 * Every call throws std::runtime_error, so no Host is ever returned.
 */
#include "platform/sdl_host.h"

#include <stdexcept>

namespace runeward {

std::unique_ptr<Host> MakeSdlHost(SdlHostOptions) {
  throw std::runtime_error("no window support yet");
}

}  // namespace runeward
