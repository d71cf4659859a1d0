// The program's start on Windows: the wide command line, and the console of the program
// that started it.
#include "program/program_start.h"

#include "platform/windows_api.h"
#include <shellapi.h>

#include <cstdio>
#include <iostream>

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

// The game is a windowed program, so Windows gives it no console. Started from one (for
// --help, --version or a headless run), it prints to that console; its streams that
// were redirected stay where they point.
void AttachParentConsole() {
  const bool out = Inherited(STD_OUTPUT_HANDLE);
  const bool err = Inherited(STD_ERROR_HANDLE);
  if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out) (void)std::freopen("CONOUT$", "w", stdout);
  if (!err) (void)std::freopen("CONOUT$", "w", stderr);
  std::cout.clear();
  std::cerr.clear();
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
