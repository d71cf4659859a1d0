#include "graphics/keyboard.h"

#include "platform/program_exit.h"

namespace runeward {

namespace {

// The scan codes the waits look at.
constexpr int kFirstWaitedKey = 1;
constexpr int kLastWaitedKey = 88;

bool Matches(int k, int i) { return k == kAnyKey || i == k; }

}  // namespace

void BuildKeyboardRoutines(Game&) {
  // The host already turns its key events into set-1 scan codes (host.h), so there is
  // nothing to assemble: the handler is KeyboardHandler itself, reached through the
  // host's key sink.
}

void InstallKeyboardHook(Game& g) {
  if (g.hookInstalled != 0) return;
  g.host.SetKeySink([&g](uint8_t code) { KeyboardHandler(g, code); });
  g.hookInstalled = -1;
}

void RemoveKeyboardHook(Game& g) {
  if (g.hookInstalled != -1) return;
  // Without a sink the host hands keys to the game as typed characters again.
  g.host.SetKeySink(nullptr);
}

void FatalStop(Game& g) {
  RemoveKeyboardHook(g);
  g.files.CloseAll();
  throw ProgramExit{ExitReason::kFatalStop};
}

void KeyboardHandler(Game& g, uint8_t code) {
  // A make code (bit 7 clear) marks the key held, a break code clears it. Prefix bytes
  // such as 0xE0 are codes like any other: the extended keys land on the index of their
  // second byte and the prefix clears index 96.
  g.keyState[code & 0x7F] = (code & 0x80) ? 0 : 1;
}

void WaitForKey(Game& g, int k) {
  for (;;) {
    for (int i = kFirstWaitedKey; i <= kLastWaitedKey; ++i) {
      if (g.keyState[i] != 0 && Matches(k, i)) return;
    }
    g.host.Poll(true);
  }
}

void WaitForKeyRelease(Game& g, int k) {
  for (;;) {
    bool held = false;
    for (int i = kFirstWaitedKey; i <= kLastWaitedKey; ++i) {
      if (g.keyState[i] != 0 && Matches(k, i)) held = true;
    }
    if (!held) return;
    g.host.Poll(true);
  }
}

}  // namespace runeward
