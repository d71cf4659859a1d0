#pragma once
// The loop of the tests that end a saving process at random moments, many times: a saver
// child is started at the next version, ended after a random delay (now and then only
// once it has finished a save, however slow the disk is, so that the ends land both
// inside saves and between them), and the files are checked after each end. On POSIX
// the child is a fork that runs the saving function; on Windows it is this test program
// again, running the saver test named, ended by TerminateProcess.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace runeward::testing {

// When the savers are ended: `ends` times, each after a random delay of up to
// longestDelayMicros, every waitEvery-th one (the first included) only once a newer
// save has finished.
struct SaverEnds {
  int ends = 0;
  int longestDelayMicros = 0;
  unsigned seed = 0;
  int waitEvery = 1;
};

// What the savers save and how the files are checked.
struct SaveChecks {
  // The version the next saver saves first.
  std::function<int()> nextVersion;
  // True once a save newer than the last one found has finished.
  std::function<bool()> newerSaved;
  // The files after end number `end` (ASSERT_ inside ends the loop).
  std::function<void(int end)> check;
};

#ifdef _WIN32
// The saver is the test `saverTest` of this program, started with RUNEWARD_SAVER_FIRST
// set to the version it saves first; it reads whatever else it needs from the
// environment the test sets.
class SaverProcess {
 public:
  explicit SaverProcess(std::string saverTest) : saverTest_(std::move(saverTest)) {}

  std::wstring Program() const {
    std::wstring name(32768, L'\0');
    name.resize(::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return name;
  }
  void Start(int first) {
    ::SetEnvironmentVariableW(L"RUNEWARD_SAVER_FIRST", std::to_wstring(first).c_str());
    const std::wstring program = Program();
    std::wstring command = L"\"" + program + L"\" --gtest_filter=" +
                           std::wstring(saverTest_.begin(), saverTest_.end()) + L" --gtest_also_run_disabled_tests";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    child_ = PROCESS_INFORMATION{};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &child_));
  }
  void End() {
    ASSERT_TRUE(::TerminateProcess(child_.hProcess, 9));
    ASSERT_EQ(::WaitForSingleObject(child_.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    ::GetExitCodeProcess(child_.hProcess, &code);
    ::CloseHandle(child_.hThread);
    ::CloseHandle(child_.hProcess);
    ASSERT_EQ(code, 9u) << "the saving child ended by itself";
  }

 private:
  std::string saverTest_;
  PROCESS_INFORMATION child_{};
};
#else
// The saver is a fork that calls saveForEver(first), which never returns.
class SaverProcess {
 public:
  explicit SaverProcess(std::function<void(int first)> saveForEver) : saveForEver_(std::move(saveForEver)) {}

  void Start(int first) {
    child_ = ::fork();
    ASSERT_NE(child_, -1);
    if (child_ == 0) {
      try {
        saveForEver_(first);
      } catch (...) {
      }
      ::_exit(3);
    }
  }
  void End() {
    ::kill(child_, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child_, &status, 0), child_);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << status;
  }

 private:
  std::function<void(int first)> saveForEver_;
  pid_t child_ = -1;
};
#endif

// Run under ASSERT_NO_FATAL_FAILURE.
inline void EndSaversAtRandomMoments(SaverProcess& saver, const SaverEnds& plan, const SaveChecks& files) {
  std::mt19937 rng(plan.seed);
  std::uniform_int_distribution<int> delay(0, plan.longestDelayMicros);
  for (int end = 0; end < plan.ends; ++end) {
    ASSERT_NO_FATAL_FAILURE(saver.Start(files.nextVersion()));
    if (end % plan.waitEvery == 0) {
      for (int wait = 0; wait < 20000 && !files.newerSaved(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ASSERT_NO_FATAL_FAILURE(saver.End());
    ASSERT_NO_FATAL_FAILURE(files.check(end));
  }
}

}  // namespace runeward::testing
