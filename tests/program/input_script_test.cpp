/*
 * Checks the scripts that play the game without a person, from key names through parsing to
 * running. ParseScript turns text into a flat list of commands, each with its source line, and
 * ScriptRunner works through that list each time the host calls OnPoll. Commands run one after
 * another within a poll until one has to wait for frames, for a blocked game or for the key hook
 * to go. The end of a script arrives as a ProgramExit thrown from OnPoll. FakeHost stands in for
 * the game by recording keys, text and outputs, and Followed supplies further lines while the
 * script runs.
 */
#include "program/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_exit.h"

namespace runeward {
namespace {

using Kind = ScriptCommand::Kind;

// --- Key names ---------------------------------------------------------------------

struct KeyCase {
  const char* key;
  // No value means that the text names no key.
  std::optional<int> code;
};

class ScanCodeOfKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScanCodeOfKeyTest, GivesTheSetOneCode) {
  EXPECT_EQ(ScanCodeOfKey(GetParam().key), GetParam().code) << GetParam().key;
}

// One digit means the key with that digit, while two or more are a scan code: "1" gives 2, but
// "01" gives 1. The largest code is 127, so "128" is refused, and "99999999999" must be refused
// too although it does not fit a 32-bit int. F1 to F10 run from 59 to 68, so F5 is 63, but F11 and
// F12 are 87 and 88 and do not continue that run.
INSTANTIATE_TEST_SUITE_P(
    Names, ScanCodeOfKeyTest,
    ::testing::Values(
        KeyCase{"Esc", 1}, KeyCase{"ENTER", 28}, KeyCase{"space", 57}, KeyCase{"Period", 52},
        KeyCase{"Up", 72}, KeyCase{"down", 80}, KeyCase{"Left", 75}, KeyCase{"RIGHT", 77},
        KeyCase{"KpPlus", 78}, KeyCase{"kpminus", 74}, KeyCase{"F1", 59}, KeyCase{"f10", 68},
        KeyCase{"F5", 63}, KeyCase{"S", 31}, KeyCase{"m", 50}, KeyCase{"C", 46},
        KeyCase{"A", 30}, KeyCase{"Q", 16}, KeyCase{"P", 25}, KeyCase{"L", 38},
        KeyCase{"Z", 44}, KeyCase{"1", 2}, KeyCase{"9", 10}, KeyCase{"0", 11},
        KeyCase{"Ctrl", 29}, KeyCase{"shift", 42}, KeyCase{"ALT", 56}, KeyCase{"Tab", 15},
        KeyCase{"Backspace", 14}, KeyCase{"delete", 83}, KeyCase{"F11", 87},
        KeyCase{"f12", 88},
        KeyCase{"slash", 53},  // for the map editor's "/"
        // Numbers of two or more digits are scan codes.
        KeyCase{"28", 28}, KeyCase{"01", 1}, KeyCase{"127", 127}, KeyCase{"00", 0},
        // Not keys.
        KeyCase{"128", std::nullopt}, KeyCase{"F13", std::nullopt}, KeyCase{"F0", std::nullopt},
        KeyCase{"F01", std::nullopt}, KeyCase{"Escape", std::nullopt}, KeyCase{"", std::nullopt},
        KeyCase{"-1", std::nullopt}, KeyCase{"#", std::nullopt},
        KeyCase{"99999999999", std::nullopt}));

// Whatever writes a script names each key so that it reads back as the same key; a code
// below 10 written as one digit would be read as a digit key (Escape as the 1 key).
TEST(KeyName, EveryScanCodeReadsBackAsItself) {
  // Codes stop at 127 because bit 7 marks a release when a key is sent.
  for (int code = 0; code <= 127; ++code) {
    const std::string name = KeyName(code);
    EXPECT_EQ(ScanCodeOfKey(name), code) << "code " << code << " written as '" << name << "'";
  }
}

TEST(KeyName, NamedKeysAreWrittenByName) {
  struct Named {
    int code;
    const char* name;
  };
  // Code 2 is written "1" because it is the 1 key, and code 0 needs two digits because "0" would
  // read back as 11. Code 55 has no name of its own and is written as its number.
  for (Named k : {Named{1, "Esc"}, Named{28, "Enter"}, Named{57, "Space"}, Named{72, "Up"},
                  Named{59, "F1"}, Named{68, "F10"}, Named{88, "F12"}, Named{31, "S"},
                  Named{2, "1"}, Named{11, "0"}, Named{0, "00"}, Named{55, "55"}}) {
    EXPECT_EQ(KeyName(k.code), k.name) << k.code;
  }
}

// --- Parsing -----------------------------------------------------------------------

ScriptCommand Cmd(Kind kind, int value, std::string text, int line) {
  // Leaves the last member, the second number, at its default. Rows for the mouse and the buttons
  // need that number and spell out the whole ScriptCommand instead.
  return ScriptCommand{kind, value, std::move(text), line};
}

struct ParseCase {
  // Also becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* script;
  std::vector<ScriptCommand> expected;
};

class ParseScriptTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseScriptTest, GivesTheCommands) {
  // Compares whole commands, line numbers included, so a command credited to the wrong line fails
  // as well.
  EXPECT_EQ(ParseScript(GetParam().script), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ParseScriptTest,
    ::testing::Values(
        ParseCase{"PressRelease", "press Enter\nrelease 28\n",
                  {Cmd(Kind::kPress, 28, "", 1), Cmd(Kind::kRelease, 28, "", 2)}},
        ParseCase{"TapIsPressFrameRelease", "tap S",
                  {Cmd(Kind::kPress, 31, "", 1), Cmd(Kind::kFrames, 1, "", 1),
                   Cmd(Kind::kRelease, 31, "", 1)}},
        ParseCase{"FramesAndIdle", "frames 12\nidle\nframes 0",
                  {Cmd(Kind::kFrames, 12, "", 1), Cmd(Kind::kIdle, 0, "", 2),
                   Cmd(Kind::kFrames, 0, "", 3)}},
        ParseCase{"ScreenAndDump", "screen out/a b.png\ndump  state.json  ",
                  {Cmd(Kind::kScreen, 0, "out/a b.png", 1), Cmd(Kind::kDump, 0, "state.json", 2)}},
        ParseCase{"CommentsBlanksCrLfIndent",
                  "# a comment\r\n\r\n   \t\n  # indented comment\n\tpress Esc\r\n  idle  \n",
                  {Cmd(Kind::kPress, 1, "", 5), Cmd(Kind::kIdle, 0, "", 6)}},
        ParseCase{"CommandWordsInAnyCase", "PRESS up\nIdle",
                  {Cmd(Kind::kPress, 72, "", 1), Cmd(Kind::kIdle, 0, "", 2)}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBFidle", {Cmd(Kind::kIdle, 0, "", 1)}},
        ParseCase{"Empty", "", {}},
        // type: everything after one blank, escapes resolved.
        ParseCase{"TypeEscapes", "type AB\\n\\b\\e\\\\x",
                  {Cmd(Kind::kType, 0, "AB\r\b\x1b\\x", 1)}},
        ParseCase{"TypeKeepsOtherBlanks", "type  two  words ",
                  {Cmd(Kind::kType, 0, " two  words ", 1)}},
        ParseCase{"TypeKeepsHash", "type #1", {Cmd(Kind::kType, 0, "#1", 1)}},
        ParseCase{"TypeNothing", "type", {Cmd(Kind::kType, 0, "", 1)}},
        // The mouse: a pixel of the picture, the buttons, the wheel.
        ParseCase{"MouseAndButtons", "mouse 319 199\nbutton LEFT down\nbutton right up",
                  {ScriptCommand{Kind::kMouse, 319, "", 1, 199},
                   ScriptCommand{Kind::kButton, 0, "", 2, 1},
                   ScriptCommand{Kind::kButton, 1, "", 3, 0}}},
        ParseCase{"ClickIsMoveDownFrameUp", "click 40 50 right",
                  {ScriptCommand{Kind::kMouse, 40, "", 1, 50}, ScriptCommand{Kind::kButton, 1, "", 1, 1},
                   Cmd(Kind::kFrames, 1, "", 1), ScriptCommand{Kind::kButton, 1, "", 1, 0}}},
        ParseCase{"Wheel", "wheel -2\nwheel 1",
                  {Cmd(Kind::kWheel, -2, "", 1), Cmd(Kind::kWheel, 1, "", 2)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLineCase {
  const char* line;
  // A fragment is enough here; ScriptRefusalTest checks whole messages.
  const char* complaint;  // part of the message
};

class BadScriptLineTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(BadScriptLineTest, IsAnErrorNamingTheLine) {
  // Two lines before it, a comment and a blank one, so the line number is 3.
  std::string script = std::string("# start\n\n") + GetParam().line + "\nidle\n";
  try {
    ParseScript(script);
    // Reached only if ParseScript returns. An exception of another type is not caught below and
    // fails the test too.
    FAIL() << "accepted: " << GetParam().line;
  } catch (const ScriptError& e) {
    std::string message = e.what();
    // The comment and the blank line must have been counted, and the valid idle after the bad line
    // must not shift the number.
    EXPECT_NE(message.find("line 3"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().complaint), std::string::npos) << message;
  }
}

// Several rows sit just past a limit: 320 is one more than the last column, 319, and 300 is above
// the highest scan code. "frames 2x" starts with a good number, so it is refused only if the whole
// word is read. "dump  " has nothing but blanks where the file name belongs.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLineTest,
    ::testing::Values(BadLineCase{"jump Up", "jump"}, BadLineCase{"press", "needs a key"},
                      BadLineCase{"release Foo", "Foo"}, BadLineCase{"tap 300", "300"},
                      BadLineCase{"frames", "frames"}, BadLineCase{"frames -1", "frames"},
                      BadLineCase{"frames 2x", "frames"}, BadLineCase{"idle 3", "no argument"},
                      BadLineCase{"type a\\q", "\\q"}, BadLineCase{"type abc\\", "end"},
                      BadLineCase{"screen", "file"}, BadLineCase{"dump  ", "file"},
                      BadLineCase{"mouse 320 10", "pixel"}, BadLineCase{"mouse 5", "X Y"},
                      BadLineCase{"click 1 2 middle", "X Y"}, BadLineCase{"button left", "button"},
                      BadLineCase{"button up down", "button"}, BadLineCase{"wheel", "wheel"}));

// Each command's refusal, word for word as a script's author reads it.
struct RefusalCase {
  const char* script;
  // The whole message, including the "script line N: " in front.
  const char* message;
};

class ScriptRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ScriptRefusalTest, SaysExactlyWhy) {
  try {
    ParseScript(GetParam().script);
    FAIL() << "accepted: " << GetParam().script;
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// An unknown command is quoted as it was typed, 'JUMP', while a known one appears in small letters
// however it was written: TAP is reported as 'tap'. "seed inf" is refused although the C library's
// number parsing would take inf as a value. The second seed names both lines, 3 and 1, with the
// blank line counted. For click, y ends at 199, so 200 is already outside the picture.
INSTANTIATE_TEST_SUITE_P(
    Messages, ScriptRefusalTest,
    ::testing::Values(
        RefusalCase{"JUMP up", "script line 1: unknown command 'JUMP'"},
        RefusalCase{"idle\nTAP", "script line 2: 'tap' needs a key"},
        RefusalCase{"press  Foo ", "script line 1: unknown key 'Foo'"},
        RefusalCase{"frames x", "script line 1: 'frames' needs a number of frames, 0 or more"},
        RefusalCase{"Idle 3", "script line 1: 'idle' takes no argument"},
        RefusalCase{"type a\\q", "script line 1: unknown escape '\\q'"},
        RefusalCase{"type a\\", "script line 1: '\\' at the end of the text"},
        RefusalCase{"seed inf", "script line 1: 'seed' needs a number"},
        RefusalCase{"seed 1\n\nseed 2", "script line 3: a second 'seed' (the first is on line 1)"},
        RefusalCase{"mouse 5", "script line 1: 'mouse' needs X Y"},
        RefusalCase{"click 5", "script line 1: 'click' needs X Y [right]"},
        RefusalCase{"click 1 200 right", "script line 1: 'click' needs a pixel of 320x200"},
        RefusalCase{"button left sideways", "script line 1: 'button' needs left or right, then down or up"},
        RefusalCase{"wheel up", "script line 1: 'wheel' needs a number of steps (up positive)"},
        RefusalCase{"Screen ", "script line 1: 'screen' needs a file name"},
        RefusalCase{"dump", "script line 1: 'dump' needs a file name"}));

// --- Running -----------------------------------------------------------------------

// A host stand-in that records what the runner does to it.
struct FakeHost {
  // The codes as delivered, with bit 7 set for a release.
  std::vector<int> keys;
  std::string typed;
  // True at the start, so a type command waits until a test clears it.
  bool hookInstalled = true;
  // The running total that the runner reads; waits are measured as differences from it.
  int64_t frames = 0;
  // Screens and dumps share one list, so their order relative to each other can be checked.
  std::vector<std::string> outputs;

  // The links capture this, so the host must stay in place and outlive the runner's polls. The
  // tests declare the host first, which destroys it last.
  std::unique_ptr<ScriptRunner> Runner(const char* script) {
    auto runner = std::make_unique<ScriptRunner>(ParseScript(script));
    runner->ConnectHost(ScriptRunner::HostLinks{
        .deliverKey = [this](uint8_t code) { keys.push_back(code); },
        .typeText = [this](const std::string& text) { typed += text; },
        .hookInstalled = [this] { return hookInstalled; },
        .framesShown = [this] { return frames; },
    });
    runner->SetOutputs(ScriptRunner::Outputs{
        .writeScreen = [this](const std::string& f) { outputs.push_back("screen " + f); },
        .writeDump = [this](const std::string& f) { outputs.push_back("dump " + f); },
    });
    return runner;
  }
  // One displayed frame and the poll after it.
  void Frame(ScriptRunner& runner) {
    // The count has to go up before the poll, or the runner would see each frame one poll late.
    ++frames;
    runner.OnPoll(false);
  }
};

// The blocked argument goes straight to OnPoll. A ProgramExit with another reason fails as well,
// so an ordinary quit is not mistaken for the script's end.
void ExpectScriptEnd(ScriptRunner& runner, bool blocked) {
  try {
    runner.OnPoll(blocked);
    FAIL() << "the run did not end";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.reason, ExitReason::kScriptEnd);
  }
}

TEST(ScriptRunnerTest, KeysGoOutAsMakeAndBreakCodesInOrder) {
  FakeHost host;
  auto runner = host.Runner("press Up\npress 01\nrelease Up\nrelease Esc");
  runner->OnPoll(false);
  // None of these commands waits, so one poll delivers all four. The releases are 72 | 0x80 = 200
  // and 1 | 0x80 = 129.
  EXPECT_EQ(host.keys, (std::vector<int>{72, 1, 72 | 0x80, 1 | 0x80}));
}

TEST(ScriptRunnerTest, EndsAtThePollAfterTheLastCommand) {
  FakeHost host;
  auto runner = host.Runner("press Enter");
  runner->OnPoll(false);  // the last command runs here; the game still gets to see it
  EXPECT_EQ(host.keys.size(), 1u);
  // The end takes a poll of its own; ending in the first one would take Enter away before the game
  // could read it.
  ExpectScriptEnd(*runner, false);
}

TEST(ScriptRunnerTest, AnEmptyScriptEndsAtTheFirstPoll) {
  FakeHost host;
  auto runner = host.Runner("# nothing\n");
  // There is no last command for the game to see, so nothing delays the end.
  ExpectScriptEnd(*runner, false);
}

TEST(ScriptRunnerTest, FramesWaitsForThatManyMoreFrames) {
  FakeHost host;
  host.frames = 10;  // frames shown before the script got there count for nothing
  auto runner = host.Runner("frames 3\npress S");
  // The wait starts in this poll, at a count of 10. Frames 11 and 12 are not enough, and S goes
  // out at 13.
  runner->OnPoll(false);
  host.Frame(*runner);
  host.Frame(*runner);
  EXPECT_TRUE(host.keys.empty());
  host.Frame(*runner);
  EXPECT_EQ(host.keys, std::vector<int>{31});
}

TEST(ScriptRunnerTest, FramesEndsEarlyWhenTheGameBlocks) {
  FakeHost host;
  auto runner = host.Runner("frames 100\npress S");
  runner->OnPoll(false);
  host.Frame(*runner);
  EXPECT_TRUE(host.keys.empty());
  // Only one of the 100 frames has been shown, but a blocked poll ends the wait at once. A game
  // that waits for input may show no more frames, and the script would hang.
  runner->OnPoll(true);
  EXPECT_EQ(host.keys, std::vector<int>{31});
}

TEST(ScriptRunnerTest, IdleWaitsOverFramesUntilTheGameBlocks) {
  FakeHost host;
  auto runner = host.Runner("idle\npress M");
  // These polls all report a game that is not blocked, and idle has no limit of frames after which
  // it gives up.
  for (int i = 0; i < 50; ++i) host.Frame(*runner);
  EXPECT_TRUE(host.keys.empty());
  runner->OnPoll(true);
  EXPECT_EQ(host.keys, std::vector<int>{50});
}

TEST(ScriptRunnerTest, InputGivenInAPollIsSeenBeforeTheGameCountsAsBlockedAgain) {
  // The game waits for Enter and polls blocked; tap presses it in that poll. The wait of
  // its frame must not end on that same stale "blocked", or the key would be released
  // before the game ever looked.
  FakeHost host;
  auto runner = host.Runner("tap Enter\nidle\npress C");
  // tap stands for a press, a wait of one frame and a release. This poll runs the press and stops
  // at the wait, although it is itself a blocked one.
  runner->OnPoll(true);
  EXPECT_EQ(host.keys, std::vector<int>{28});
  runner->OnPoll(true);  // the game now waits for the key to come up
  EXPECT_EQ(host.keys, (std::vector<int>{28, 28 | 0x80}));
  runner->OnPoll(true);  // released in the previous poll, so idle waits for this one
  // The third poll ends idle and goes on to the next command, so C is pressed in it too.
  EXPECT_EQ(host.keys, (std::vector<int>{28, 28 | 0x80, 46}));
}

TEST(ScriptRunnerTest, TypeWaitsUntilTheHookIsRemoved) {
  FakeHost host;
  auto runner = host.Runner("type ab\\n\npress Esc");
  runner->OnPoll(true);
  // Neither the blocked poll before nor this new frame lets the text through; type waits for the
  // hook alone. Esc, behind it in the script, is held back with it.
  host.Frame(*runner);
  EXPECT_EQ(host.typed, "");
  EXPECT_TRUE(host.keys.empty());
  host.hookInstalled = false;
  runner->OnPoll(true);
  // The script's \n was already turned into a carriage return when it was parsed.
  EXPECT_EQ(host.typed, "ab\r");
  EXPECT_EQ(host.keys, std::vector<int>{1});
}

TEST(ScriptRunnerTest, ScreenAndDumpWriteWhenTheirTurnComes) {
  FakeHost host;
  auto runner = host.Runner("screen a.png\nidle\ndump b.json\nscreen c.raw");
  runner->OnPoll(false);
  EXPECT_EQ(host.outputs, std::vector<std::string>{"screen a.png"});
  runner->OnPoll(true);
  // The blocked poll ends idle, and both commands after it run in that same poll.
  EXPECT_EQ(host.outputs,
            (std::vector<std::string>{"screen a.png", "dump b.json", "screen c.raw"}));
}

// A runner that follows the lines given, counting those read and keeping its errors.
struct Followed {
  explicit Followed(std::vector<std::string> given) : lines(std::move(given)) {}
  std::vector<std::string> lines;
  // Both the index of the next line to hand out and the number already handed out.
  size_t read = 0;
  std::vector<std::string> errors;
  // Both callbacks capture this, so the object must stay alive and in place while the runner is
  // polled.
  void Follow(ScriptRunner& runner) {
    runner.FollowLines(
        [this]() -> std::optional<std::string> {
          // No value means the input has ended, which is different from an empty line.
          if (read == lines.size()) return std::nullopt;
          return lines[read++];
        },
        [this](const std::string& e) { errors.push_back(e); });
  }
};

// Lines followed from a pipe are read only when the commands so far have run, so that
// whatever writes them can look at a dump first; their end ends the script.
TEST(ScriptRunnerTest, FollowedLinesAreReadOnlyWhenTheCommandsRunOut) {
  FakeHost host;
  auto runner = host.Runner("press Up");
  Followed f({"# a comment gives no command", "frames 2", "dump -", "press S"});
  f.Follow(*runner);
  // Up runs first and leaves the list empty, so lines are read. The comment gives no command and
  // reading goes on; "frames 2" gives one that waits, so reading stops after two lines.
  runner->OnPoll(false);
  EXPECT_EQ(host.keys, std::vector<int>{72});
  EXPECT_EQ(f.read, 2u) << "read up to the first line with a command, which waits";
  host.Frame(*runner);
  EXPECT_EQ(f.read, 2u);
  // The second frame ends the wait. The dump line is read and run, and only then is "press S"
  // read, which brings the count to 4.
  host.Frame(*runner);
  EXPECT_EQ(host.outputs, std::vector<std::string>{"dump -"});
  EXPECT_EQ(host.keys, (std::vector<int>{72, 31}));
  EXPECT_EQ(f.read, 4u);
  // Here the source has no more lines, and that ends the script.
  ExpectScriptEnd(*runner, false);
  EXPECT_TRUE(f.errors.empty());
}

TEST(ScriptRunnerTest, AFollowedLineThatCannotBeReadEndsTheScriptNamingIt) {
  FakeHost host;
  // An empty starting script does not end the run at the first poll when there are lines to
  // follow.
  auto runner = host.Runner("");
  Followed f({"press Up", "jump 3", "press S"});
  f.Follow(*runner);
  runner->OnPoll(false);
  EXPECT_EQ(host.keys, std::vector<int>{72});
  // The error goes to the callback and does not leave OnPoll as an exception. The end follows at
  // the next poll, so the game still gets to see Up.
  ASSERT_EQ(f.errors.size(), 1u);
  EXPECT_NE(f.errors[0].find("line 2"), std::string::npos) << f.errors[0];
  ExpectScriptEnd(*runner, false);
  // "press Up" and the bad line were read; "press S" stays in the source and its key is not sent.
  EXPECT_EQ(f.read, 2u) << "nothing is read after the bad line";
}

}  // namespace
}  // namespace runeward
