#include "program/recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "program/input_script.h"
#include "platform/program_exit.h"

namespace runeward {
namespace {

// What reached the game, and at which point of the run: the frames displayed so far and
// whether the game was blocked waiting for input. Polls of one frame, or of one wait,
// are the same point to the game, which does nothing between them.
struct Delivery {
  int64_t frames;
  bool blocked;
  std::string what;  // "key N" for a raw byte, "type TEXT" for typed characters
  bool operator==(const Delivery&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Delivery& d) {
  return out << "{" << d.frames << (d.blocked ? " blocked " : " ") << d.what << "}";
}

// One poll of the input by the game, with what the player did just then (only at the
// polls where a recording host takes input).
struct Poll {
  int64_t frames;
  bool blocked = false;
  bool hooked = true;
  std::vector<int> keys = {};
  std::string typed = {};
};

// Records the session as the windowed host does: input only at the first poll after a
// displayed frame or while blocked.
std::string Record(const std::vector<Poll>& polls, int64_t endFrames) {
  InputRecorder recorder(7);
  int64_t lastInputFrame = -1;
  for (const Poll& poll : polls) {
    bool takesInput = poll.blocked || poll.frames != lastInputFrame;
    EXPECT_TRUE(takesInput || (poll.keys.empty() && poll.typed.empty()))
        << "the test gives input at a poll where none is taken, frame " << poll.frames;
    if (!takesInput) continue;
    lastInputFrame = poll.frames;
    recorder.BeginPoll(poll.frames, poll.blocked);
    for (int key : poll.keys) recorder.KeyByte(static_cast<uint8_t>(key));
    if (!poll.typed.empty()) recorder.Typed(poll.typed);
  }
  return recorder.Script(endFrames);
}

struct Replay {
  std::vector<Delivery> deliveries;
  bool ended = false;
  int64_t endedAtFrame = -1;
};

// Plays the script at every poll of the same run.
Replay Play(const std::string& script, const std::vector<Poll>& polls) {
  Replay replay;
  ScriptRunner runner(ParseScript(script));
  const Poll* current = nullptr;
  runner.ConnectHost(ScriptRunner::HostLinks{
      .deliverKey =
          [&](uint8_t code) {
            if (current->hooked) {
              replay.deliveries.push_back(
                  {current->frames, current->blocked, "key " + std::to_string(code)});
            }
          },
      .typeText =
          [&](const std::string& text) {
            replay.deliveries.push_back({current->frames, current->blocked, "type " + text});
          },
      .hookInstalled = [&] { return current->hooked; },
      .framesShown = [&] { return current->frames; },
  });
  bool waitEnded = false;
  for (const Poll& poll : polls) {
    // The game stops waiting once what it waits for has come, so the further polls of
    // that wait do not happen in the replay.
    if (waitEnded && poll.blocked && poll.frames == current->frames) continue;
    size_t before = replay.deliveries.size();
    current = &poll;
    try {
      runner.OnPoll(poll.blocked);
      waitEnded = poll.blocked && replay.deliveries.size() != before;
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.reason, ExitReason::kScriptEnd);
      replay.ended = true;
      replay.endedAtFrame = poll.frames;
      break;
    }
  }
  return replay;
}

// Frames first to last, each with the poll right after it and, like the selector, a
// second poll of its own.
void AddFrames(std::vector<Poll>& polls, int64_t first, int64_t last) {
  for (int64_t f = first; f <= last; ++f) {
    polls.push_back({f});
    polls.push_back({f});
  }
}

TEST(Recorder, APressAndAReleaseTheGameWaitedForReplayAtTheirPoints) {
  std::vector<Poll> polls;
  AddFrames(polls, 1, 4);
  polls.push_back({5, false, true, {80}});  // Down goes down after frame 5
  polls.push_back({5});
  // The game waits for the key to come up: blocked, no frames.
  polls.push_back({5, true});
  polls.push_back({5, true});
  polls.push_back({5, true, true, {80 | 0x80}});
  AddFrames(polls, 6, 6);
  polls.push_back({7, false, true, {28}});
  polls.push_back({7});
  AddFrames(polls, 8, 8);
  polls.push_back({9, false, true, {28 | 0x80}});
  AddFrames(polls, 10, 40);

  std::string script = Record(polls, 40);
  EXPECT_EQ(script.substr(script.find("seed")),
            "seed 7\nframes 4\npress Down\nidle\nrelease Down\nframes 2\npress Enter\n"
            "frames 2\nrelease Enter\nframes 31\n");
  Replay replay = Play(script, polls);
  EXPECT_EQ(replay.deliveries, (std::vector<Delivery>{
                                   {5, false, "key 80"},
                                   {5, true, "key 208"},
                                   {7, false, "key 28"},
                                   {9, false, "key 156"},
                               }));
  // The frames after the last input are played out before the script ends.
  EXPECT_EQ(replay.endedAtFrame, 40);
}

TEST(Recorder, APressAndReleaseInOnePollStayTogether) {
  std::vector<Poll> polls;
  AddFrames(polls, 1, 2);
  polls.push_back({3, false, true, {57, 57 | 0x80}});
  AddFrames(polls, 4, 5);
  Replay replay = Play(Record(polls, 5), polls);
  EXPECT_EQ(replay.deliveries,
            (std::vector<Delivery>{{3, false, "key 57"}, {3, false, "key 185"}}));
}

TEST(Recorder, OnlyChangesOfAKeysStateAreWritten) {
  // A cursor key: prefix, make, typematic repeats of both, prefix, break; then a break
  // for a key that is not down.
  std::vector<Poll> polls;
  polls.push_back({1, false, true, {0xE0, 72}});
  polls.push_back({2, false, true, {0xE0, 72, 0xE0, 72}});
  polls.push_back({3, false, true, {0xE0, 72 | 0x80, 31 | 0x80}});
  AddFrames(polls, 4, 5);
  std::string script = Record(polls, 5);
  EXPECT_EQ(script.substr(script.find("seed")),
            "seed 7\npress Up\nframes 2\nrelease Up\nframes 2\n");
  EXPECT_EQ(Play(script, polls).deliveries,
            (std::vector<Delivery>{{1, false, "key 72"}, {3, false, "key 200"}}));
}

TEST(Recorder, KeysWithoutANameReplayAsThemselves) {
  // Escape and the digit keys, and keys the game has no name for: each replays as the
  // key that was pressed, never as another key written with the same digits.
  std::vector<Poll> polls;
  polls.push_back({1, false, true, {1, 2, 10, 11, 55, 0xE0, 0x53}});
  polls.push_back({2, false, true, {1 | 0x80, 2 | 0x80, 10 | 0x80, 11 | 0x80, 55 | 0x80}});
  AddFrames(polls, 3, 4);
  std::string script = Record(polls, 4);
  EXPECT_NE(script.find("press Esc\npress 1\npress 9\npress 0\npress 55\npress Delete\n"),
            std::string::npos)
      << script;
  EXPECT_EQ(Play(script, polls).deliveries, (std::vector<Delivery>{
                                                {1, false, "key 1"},
                                                {1, false, "key 2"},
                                                {1, false, "key 10"},
                                                {1, false, "key 11"},
                                                {1, false, "key 55"},
                                                {1, false, "key 83"},
                                                {2, false, "key 129"},
                                                {2, false, "key 130"},
                                                {2, false, "key 138"},
                                                {2, false, "key 139"},
                                                {2, false, "key 183"},
                                            }));
}

TEST(Recorder, TypedCharactersReplayWhereTheyWereTyped) {
  std::vector<Poll> polls;
  AddFrames(polls, 1, 9);
  // The name entry: the keyboard hook is removed; one character is read per frame.
  polls.push_back({10, false, false, {}, "A"});
  polls.push_back({11, false, false, {}, "n\\"});
  polls.push_back({12, false, false});
  polls.push_back({13, false, false, {}, "\b\r"});
  // The table stays until a key is typed.
  polls.push_back({13, true, false});
  polls.push_back({13, true, false, {}, "\x1b"});
  polls.push_back({14, false, false, {}, std::string{'\0', 72}});
  polls.push_back({15, false, false});

  std::string script = Record(polls, 15);
  EXPECT_NE(script.find("type n\\\\\n"), std::string::npos) << script;
  EXPECT_NE(script.find("type \\b\\n\n"), std::string::npos) << script;
  EXPECT_NE(script.find("# a key without a character (code 72)"), std::string::npos) << script;
  EXPECT_EQ(Play(script, polls).deliveries, (std::vector<Delivery>{
                                                {10, false, "type A"},
                                                {11, false, "type n\\"},
                                                {13, false, "type \b\r"},
                                                {13, true, "type \x1b"},
                                            }));
}

TEST(Recorder, FramesCountFromTheFirstPoll) {
  // The game shows two pictures before it first polls its input.
  std::vector<Poll> polls;
  polls.push_back({2, false, true, {28}});
  AddFrames(polls, 3, 6);
  polls.push_back({7, false, true, {28 | 0x80}});
  AddFrames(polls, 8, 12);
  std::string script = Record(polls, 12);
  EXPECT_EQ(script.substr(script.find("seed")),
            "seed 7\npress Enter\nframes 5\nrelease Enter\nframes 5\n");
  Replay replay = Play(script, polls);
  EXPECT_EQ(replay.deliveries,
            (std::vector<Delivery>{{2, false, "key 28"}, {7, false, "key 156"}}));
}

TEST(Recorder, TheScriptEndsWhereTheSessionEnded) {
  std::vector<Poll> polls;
  AddFrames(polls, 1, 3);
  polls.push_back({4, false, true, {77}});
  AddFrames(polls, 5, 30);
  Replay replay = Play(Record(polls, 20), polls);
  EXPECT_TRUE(replay.ended);
  EXPECT_EQ(replay.endedAtFrame, 20);  // the poll after frame 20 had been reached
  // A session without any input is its frames alone.
  EXPECT_EQ(Record({}, 0).substr(Record({}, 0).find("seed")), "seed 7\n");
}

TEST(Recorder, AReplayPlaysOnToTheGamesOwnStop) {
  // Escape goes down after frame 4; the game stops at its next poll of the same frame.
  std::vector<Poll> polls;
  AddFrames(polls, 1, 3);
  polls.push_back({4, false, true, {1}});
  polls.push_back({4});
  auto record = [&](bool gameStopped, bool windowClosed) {
    InputRecorder recorder(7);
    for (const Poll& poll : polls) {
      if (!poll.keys.empty() || poll.frames != 4) recorder.BeginPoll(poll.frames, false);
      for (int key : poll.keys) recorder.KeyByte(static_cast<uint8_t>(key));
    }
    if (windowClosed) recorder.WindowClosed();
    return recorder.Script(4, gameStopped);
  };
  // The replay is still running at the poll where the game stops, so the game's stop
  // ends it, as it ended the session.
  Replay stopped = Play(record(true, false), polls);
  EXPECT_EQ(stopped.deliveries, (std::vector<Delivery>{{4, false, "key 1"}}));
  EXPECT_FALSE(stopped.ended) << record(true, false);
  // A session ended by its frame limit, or by closing the window (which the game reports
  // as its stop), did not stop by itself: its replay ends where the session ended.
  for (bool windowClosed : {false, true}) {
    Replay cut = Play(record(windowClosed, windowClosed), polls);
    EXPECT_TRUE(cut.ended) << record(windowClosed, windowClosed);
    EXPECT_EQ(cut.endedAtFrame, 4);
  }
}

TEST(Recorder, SeedsAreWrittenExactly) {
  for (double seed : {0.0, 7.0, 43200.0, 56898.25, 0.1, -3.5, 1e20}) {
    std::string text = SeedText(seed);
    auto commands = ParseScript("seed " + text + "\n");
    ASSERT_EQ(ScriptSeed(commands), seed) << text;
  }
}

}  // namespace
}  // namespace runeward
