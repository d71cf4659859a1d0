// How each way out of a run is reported: the dump's exit name, the error and the exit
// status, for the program's ends and for what the game never meant to throw.
#include <gtest/gtest.h>

#include <stdexcept>

#include "flow/run_to_end.h"
#include "flow/state_dump.h"
#include "graphics/keyboard.h"
#include "platform/program_exit.h"
#include "support/test_game.h"

namespace runeward {
namespace {

// Member order matters: g is bound to t.game, so t must be declared, and therefore built, first.
struct RunToEndTest : ::testing::Test {
  testing::TestGame t;
  Game& g = t.game;
  RunEnd Run(const std::function<void()>& body) { return RunToEnd(g, body); }
};

// A body that simply returns counts as the program's end. A stop with no error message set is
// reported as a success.
TEST_F(RunToEndTest, TheProgramsOwnEndsAreNamedAsTheDumpNamesThem) {
  EXPECT_EQ(Run([] {}).exit, "program-end");
  const RunEnd stop = Run([] { throw ProgramExit{ExitReason::kFatalStop}; });
  EXPECT_EQ(stop.exit, "fatal-stop");
  EXPECT_EQ(stop.status, kExitOk) << "Escape in the selector is a normal end";
  EXPECT_FALSE(stop.error);
  EXPECT_EQ(Run([] { throw ProgramExit{ExitReason::kFrameLimit}; }).exit, "frame-limit");
}

// The same stop reason as a quiet quit, but with errorMessage set before the throw. That message
// alone turns the status into a failure and is handed on as the error.
TEST_F(RunToEndTest, AStopAfterTheErrorScreenFails) {
  const RunEnd end = Run([&] {
    g.errorMessage = "The map 'X.dat' is missing.";
    throw ProgramExit{ExitReason::kFatalStop};
  });
  EXPECT_EQ(end.exit, "fatal-stop");
  EXPECT_EQ(end.status, kExitFailed);
  EXPECT_EQ(end.error, "The map 'X.dat' is missing.");
}

// The keyboard hook is installed first so that its removal can be seen. Both expected texts are 14
// characters long, and only that much of each row is compared because the rest of the row is not
// at issue.
TEST_F(RunToEndTest, AFileErrorLeavesItsNameOnTheTextScreenAndReleasesTheKeyboard) {
  InstallKeyboardHook(g);
  const RunEnd end = Run([] { throw FileError("File not found", "tutorial\\X.dat"); });
  EXPECT_EQ(end.exit, kExitFileError);
  EXPECT_EQ(end.status, kExitFailed);
  EXPECT_EQ(end.error, "File not found");
  EXPECT_FALSE(t.host.HasKeySink());
  const auto rows = t.host.TextRows();
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0].substr(0, 14), "File not found");
  EXPECT_EQ((*rows)[1].substr(0, 14), "tutorial\\X.dat");
}

// The exception's own text becomes the error. ScriptStuck gets an exit name of its own, although
// it fails with the same status.
TEST_F(RunToEndTest, WhatTheGameNeverMeantToThrowIsAnInternalErrorNotACrash) {
  const RunEnd end = Run([] { throw std::logic_error("a table index out of range"); });
  EXPECT_EQ(end.exit, "internal-error");
  EXPECT_EQ(end.status, kExitFailed);
  EXPECT_EQ(end.error, "a table index out of range");
  const RunEnd stuck = Run([] { throw ScriptStuck("line 3: `idle` waits for ever"); });
  EXPECT_EQ(stuck.exit, kExitScriptStuck);
  EXPECT_EQ(stuck.status, kExitFailed);
}

}  // namespace
}  // namespace runeward
