// DOS paths: the fuzzed bytes are a path as a data file could name it. Whatever it
// resolves to lies inside the data directory, and opening, writing and deleting it never
// touch anything outside (the shared check after every run).

#include <string>

#include "fuzz_support.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"

using namespace runeward;

namespace {

bool Inside(const std::filesystem::path& path, const std::filesystem::path& dir) {
  const std::filesystem::path relative = path.lexically_normal().lexically_relative(dir);
  return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  fuzz::ResetDataDir();
  fuzz::Put("camp/map1.dat", "x\r\n");
  fuzz::Put("Camp/Other.DAT", "y\r\n");
  try {
    const std::filesystem::path resolved = ResolveDosPath(fuzz::DataDir(), path);
    if (!Inside(resolved, fuzz::DataDir())) __builtin_trap();
  } catch (const FileError&) {
  }
  fuzz::RunOnGame([&](Game& g) {
    (void)g.files.FileExists(path);
    g.files.Open(1, path, OpenMode::kWriteText);
    g.files.WriteTextLine(1, "written");
    g.files.Close(1);
    g.files.Open(1, path, OpenMode::kReadText);
    (void)g.files.ReadTextItem(1);
    g.files.Close(1);
    g.files.DeleteFile(path);
  });
  return 0;
}
