// The program's start on Windows: the wide command line, and the console of the program
// that started it; without one, the error stream kept for a message box at the end.
#include "program/program_start.h"

#include "platform/windows_api.h"
#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace runeward {

namespace {

std::string Utf8OfWide(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating NUL
  return utf8;
}

// A standard stream that the starter gave the program (a file, a pipe, a console) stays.
bool Inherited(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

std::wstring WideOfUtf8(const std::string& utf8) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

// What the program wrote to std::cerr when it had nowhere to write it; the stream's own
// buffer, put back at the end.
std::stringbuf keptErrors;
std::streambuf* errorStreamBuffer = nullptr;

// The game is a windowed program, so Windows gives it no console. Started from one (for
// --help, --version or a headless run), it prints to that console; its streams that
// were redirected stay where they point. Started from Explorer, its errors are kept.
void AttachParentConsole() {
  const bool out = Inherited(STD_OUTPUT_HANDLE);
  const bool err = Inherited(STD_ERROR_HANDLE);
  if (out && err) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)std::freopen("CONOUT$", "w", stderr);
    std::cout.clear();
    std::cerr.clear();
  } else if (!err && !errorStreamBuffer) {
    errorStreamBuffer = std::cerr.rdbuf(&keptErrors);
  }
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  AttachParentConsole();
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8OfWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

int EndProgram(int status) {
  if (!errorStreamBuffer) return status;
  std::cerr.rdbuf(errorStreamBuffer);
  errorStreamBuffer = nullptr;
  std::string text = keptErrors.str();
  if (status == 0 || text.empty()) return status;
  // The last lines, where the error that ended the program is; a box holds only so many.
  constexpr size_t kMostShown = 2000;
  if (text.size() > kMostShown) {
    const size_t lineStart = text.find('\n', text.size() - kMostShown);
    text = "...\n" + text.substr(lineStart == std::string::npos ? text.size() - kMostShown : lineStart + 1);
  }
  ::MessageBoxW(nullptr, WideOfUtf8(text).c_str(), L"Runeward", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return status;
}

std::filesystem::path ExecutableDir() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace runeward
