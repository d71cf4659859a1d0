#pragma once
// Runs the game's program the way a user or a script does, and reads what it left.

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_path.h"
#include "support/test_game.h"

namespace runeward::testing {

struct ProgramResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

#ifdef _WIN32
// One argument as CommandLineToArgvW reads it back: quoted, with the backslashes before
// a quote doubled.
inline std::wstring WindowsQuoted(const std::wstring& word) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
    } else {
      if (c == L'"') quoted.append(backslashes + 1, L'\\');
      backslashes = 0;
    }
    quoted += c;
  }
  quoted.append(backslashes, L'\\');
  return quoted + L"\"";
}

// Runs a program (UTF-8) with the arguments, no standard input, its output kept in dir;
// a run that takes longer than ten minutes is ended and counts as failed.
inline ProgramResult RunProgramFile(const std::string& programFile, const std::filesystem::path& dir,
                                    const std::vector<std::string>& args) {
  const std::filesystem::path program = PathFromUtf8(programFile);
  std::wstring command = WindowsQuoted(program.wstring());
  for (const std::string& arg : args) command += L" " + WindowsQuoted(PathFromUtf8(arg).wstring());
  auto out = dir / "stdout.txt";
  auto err = dir / "stderr.txt";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto create = [&](const std::filesystem::path& path, DWORD access, DWORD disposition) {
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = create(L"NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = create(out, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = create(err, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  ProgramResult result;
  if (::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
    DWORD code = 0;
    if (::WaitForSingleObject(process.hProcess, 600'000) != WAIT_OBJECT_0) {
      ::TerminateProcess(process.hProcess, 1);
      ::WaitForSingleObject(process.hProcess, 10'000);
    } else if (::GetExitCodeProcess(process.hProcess, &code)) {
      result.status = static_cast<int>(code);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    ::CloseHandle(handle);
  }
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}
#else
// Runs a program with the arguments, no standard input, its output kept in dir.
inline ProgramResult RunProgramFile(const std::string& programFile, const std::filesystem::path& dir,
                                    const std::vector<std::string>& args) {
  std::string command = ShellQuoted(programFile);
  for (const std::string& arg : args) command.append(" ").append(ShellQuoted(arg));
  auto out = dir / "stdout.txt";
  auto err = dir / "stderr.txt";
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string()) + " </dev/null";
  int raw = std::system(command.c_str());
  ProgramResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

#endif

// Runs the game's program, or another given.
inline ProgramResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                const std::string& programFile = RUNEWARD_BINARY) {
  return RunProgramFile(programFile, dir, args);
}

}  // namespace runeward::testing
