// runeward-databuild --source DIR --out DIR [--preview DIR [--scale N]]
// Builds the game's data directory from the sources; with --preview it also writes PNG
// pictures of every picture, tileset and map for people to look at.

#include <iostream>
#include <string>

#include "databuild/build_steps.h"
#include "databuild/source_text.h"

int main(int argc, char** argv) {
  runeward::databuild::BuildOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--source") options.source = value();
    else if (arg == "--out") options.output = value();
    else if (arg == "--preview") options.preview = value();
    else if (arg == "--scale") options.previewScale = std::stoi(value());
    else {
      std::cerr << "usage: runeward-databuild --source DIR --out DIR [--preview DIR [--scale N]]\n";
      return 2;
    }
  }
  if (options.source.empty() || options.output.empty()) {
    std::cerr << "usage: runeward-databuild --source DIR --out DIR [--preview DIR [--scale N]]\n";
    return 2;
  }
  try {
    int files = runeward::databuild::BuildData(options);
    std::cout << "runeward-databuild: " << files << " files written to " << options.output.string() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "runeward-databuild: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
