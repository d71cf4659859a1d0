// The editor's map reading and its dump: the fuzzed bytes are a map file the editor
// opens (custom\fuzz.dat). It is read as the game reads it, checked for the findings the
// editor lists, saved and read again, which must give the same rows when they hold only
// the editor's codes (else abort), and
// the editor's part of the state dump is made and written out as the dump file is.

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "editor/editor_session.h"
#include "editor/map_codes.h"
#include "editor/map_file.h"
#include "editor/map_findings.h"
#include "fuzz_support.h"

using namespace runeward;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ResetDataDir();
  fuzz::Put("custom/fuzz.dat", data, size);
  fuzz::RunOnGame([](Game& g) {
    editor::Session s;
    s.place = editor::PlaceOfMap("custom/fuzz.dat");
    const editor::Grid grid = editor::ReadMapGrid(g.files, s.place.dosPath, s.message);
    s.map = editor::EditorMap(grid);
    s.saved = grid;
    s.findings = editor::FindProblems(s.place.name, grid, "");
    editor::SaveMapGrid(g.files, "custom\\saved.dat", grid);
    std::string note;
    // Only a map of the editor's own codes must come back unchanged: a quote, a comma, a
    // tab or a control byte in a row is read by the text-item rules as the game reads it.
    bool ownCodes = true;
    for (const std::string& row : grid) {
      for (char c : row) ownCodes = ownCodes && (c == ' ' || editor::FindCode(c).has_value());
    }
    if (ownCodes && editor::ReadMapGrid(g.files, "custom\\saved.dat", note) != grid) {
      std::fprintf(stderr, "a saved map reads back otherwise\n");
      std::abort();
    }
    nlohmann::ordered_json dump;
    editor::DumpSession(g, s, dump);
    (void)dump.dump(2);
  });
  return 0;
}
