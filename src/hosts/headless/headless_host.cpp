/*
 * Runs a game without a window by letting its waits move a virtual clock and its polls draw input
 * from a script. The script acts through callbacks tied in the constructor, so its commands take
 * effect during Poll. ShowFrame brings the clock up to the frame's time, counts the frame and then
 * polls. Key codes are delivered at once, while typed characters wait in a queue for ReadTypedKey.
 */
#include "hosts/headless/headless_host.h"

#include "platform/program_exit.h"

namespace runeward {

HeadlessHost::HeadlessHost(std::unique_ptr<ScriptRunner> script) : script_(std::move(script)) {
  if (!script_) return;
  // The links hold this, so the host must stay at one address while the script can call them.
  script_->ConnectHost(ScriptRunner::HostLinks{
      .deliverKey =
          [this](uint8_t code) {
            if (recorder) recorder->KeyByte(code);
            DeliverKey(code);
          },
      .typeText = [this](const std::string& text) { TypeCharacters(text); },
      .hookInstalled = [this] { return HasKeySink(); },
      .framesShown = [this] { return framesShown; },
  });
  script_->ConnectPointer(ScriptRunner::PointerLinks{
      .movePointer = [this](int x, int y) { MovePointer(x, y); },
      .setButton = [this](int button, bool down) { SetButton(button, down); },
      .turnWheel = [this](int steps) { pointer.wheel += steps; },
  });
}

void HeadlessHost::ShowFrame() {
  // Only the rest of the frame's 2,000 ticks is added: after a delay of 100 units (700 ticks) the
  // clock moves 1,300 more, and after a delay longer than a frame it does not move.
  if (lastFrameTicks_ >= 0 && clock_ < lastFrameTicks_ + kTicksPerFrame) {
    clock_ = lastFrameTicks_ + kTicksPerFrame;
  }
  lastFrameTicks_ = clock_;
  ++framesShown;
  // Thrown before the poll, so the script gives no input after the last frame.
  if (maxFrames > 0 && framesShown >= maxFrames) throw ProgramExit{ExitReason::kFrameLimit};
  Poll(false);
}

bool HeadlessHost::InVerticalRetrace() {
  retrace_ = !retrace_;
  return retrace_;
}

std::string HeadlessHost::ReadTypedKey() {
  if (HasKeySink() || typed_.empty()) return "";
  std::string key(1, typed_.front());
  typed_.pop_front();
  // Recorded when the game takes the character, not when the script queues it.
  if (recorder) recorder->Typed(key);
  return key;
}

void HeadlessHost::Poll(bool blocked) {
  if (!script_) {
    if (blocked) throw ProgramExit{ExitReason::kScriptEnd};
    return;
  }
  const size_t before = script_->position();
  if (recorder) recorder->BeginPoll(framesShown, blocked);
  script_->OnPoll(blocked);
  // A game that waits for keys while the script waits for the keyboard hook to go (to
  // type) can never go on: nothing else gives input here, so the run ends as if the
  // script had run out.
  const auto& commands = script_->commands();
  if (blocked && HasKeySink() && script_->position() == before && before < commands.size() &&
      commands[before].kind == ScriptCommand::Kind::kType) {
    throw ProgramExit{ExitReason::kScriptEnd};
  }
}

double HeadlessHost::SecondsSinceMidnight() {
  constexpr int64_t kDay = 86400 * kTicksPerSecond;
  return static_cast<double>(clock_ % kDay) / kTicksPerSecond;
}

void HeadlessHost::Delay(int64_t units) {
  if (units > 0) clock_ += units * kTicksPerDelayUnit;
}

void HeadlessHost::PressKey(int scanCode) { DeliverKey(static_cast<uint8_t>(scanCode & 0x7F)); }

void HeadlessHost::ReleaseKey(int scanCode) {
  // Bit 7 marks a release: key 57 gives 0x39 going down and 0xB9 coming up.
  DeliverKey(static_cast<uint8_t>((scanCode & 0x7F) | 0x80));
}

void HeadlessHost::MovePointer(int x, int y) {
  pointer.x = x;
  pointer.y = y;
}

void HeadlessHost::SetButton(int button, bool down) {
  pointer.SetButton(button, down);
}

void HeadlessHost::TypeCharacters(const std::string& text) {
  if (HasKeySink()) return;
  typed_.insert(typed_.end(), text.begin(), text.end());
}

}  // namespace runeward
