/*
 * Copies a replay's picture to the outer host before the replay's own clock and script move on.
 */
#include "hosts/headless/playback_host.h"

#include "platform/program_exit.h"

namespace runeward {

void PlaybackHost::ShowFrame() {
  outer_.screen = screen;
  outer_.colourTable = colourTable;
  // The count moves only while Space is held, so held frames 8, 16 and 24 are shown.
  if (outerKeys_[kFastKey] == 0 || ++skipped_ % kFastFactor == 0) {
    outer_.ShowFrame();
  } else {
    outer_.Poll(false);  // the outer window's events still come in
  }
  HeadlessHost::ShowFrame();
}

void PlaybackHost::Poll(bool blocked) {
  if (outerKeys_[kStopKey] != 0) throw ProgramExit{ExitReason::kScriptEnd};
  HeadlessHost::Poll(blocked);
}

}  // namespace runeward
