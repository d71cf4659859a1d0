#pragma once
// A fixture for runs of the program on a fresh copy of the bundled data, driven by an
// input script, with the state dump at the end and the dumps the script writes.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/bundled_data.h"
#include "support/run_program.h"
#include "support/test_game.h"

namespace runeward::testing {

struct ScriptedRunTest : BundledDataTest {
  ProgramResult Run(const std::vector<std::string>& args, const std::string& script) {
    WriteFile(dir, "input.txt", script);
    std::vector<std::string> all = {"--data", data.string(), "--seed", "5", "--script",
                                    (dir / "input.txt").string(), "--dump", (dir / "dump.json").string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(dir, all);
  }
  nlohmann::json Dump(const std::string& name = "dump.json") const {
    return nlohmann::json::parse(ReadFile(dir / name));
  }
  std::string DumpAt(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
};

}  // namespace runeward::testing
