#include "editor/map_file.h"

#include <vector>

#include "campaign/campaign_files.h"
#include "platform/text.h"

namespace runeward::editor {

namespace {

constexpr char kWallCode = 'w';

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

}  // namespace

MapPlace PlaceOfMap(const std::string& path) {
  MapPlace place;
  place.dosPath = path;
  for (char& c : place.dosPath) {
    if (c == '/') c = '\\';
  }
  const size_t slash = place.dosPath.rfind('\\');
  place.directory = slash == std::string::npos ? "" : place.dosPath.substr(0, slash);
  std::string file = slash == std::string::npos ? place.dosPath : place.dosPath.substr(slash + 1);
  const size_t dot = file.rfind('.');
  place.name = dot == std::string::npos ? file : file.substr(0, dot);
  return place;
}

Grid ReadMapGrid(Files& files, const std::string& dosPath, std::string& note) {
  if (files.FileExists(dosPath) == 0) {
    note = "A new map";
    return EmptyGrid();
  }
  std::vector<tools::Finding> findings;
  const tools::MapRows rows = tools::ParseMapFile(files, dosPath, findings);
  Grid grid;
  bool walled = false;
  for (int y = 0; y < kMapHeight; ++y) {
    grid[y] = rows[y];
    if (grid[y][0] == ' ') {
      grid[y][0] = kWallCode;
      walled = true;
    }
  }
  if (walled) {
    note = "Rows starting with floor took a wall";
  } else if (!findings.empty()) {
    note = "Read as the game reads it: " + findings.front().message;
  }
  return grid;
}

std::string MapFileText(const Grid& grid) {
  std::string text;
  for (const std::string& row : grid) Line(text, row);
  return text;
}

void SaveMapGrid(Files& files, const std::string& dosPath, const Grid& grid) {
  files.WriteWholeFile(dosPath, Bytes(MapFileText(grid)));
}

std::string ScriptSection(int n, const std::string& mapName, const GameState& look) {
  const std::string number = std::to_string(n);
  std::string text;
  Line(text, "[MAP" + number + "]");
  Line(text, "filename, " + mapName);
  Line(text, "tileset, " + WithoutTrailingBlanks(look.tilesetName));
  Line(text, "objective, " + look.objective);
  if (!look.screenWon.empty()) Line(text, "screen-won, " + WithoutTrailingBlanks(look.screenWon));
  if (!look.screenLost.empty()) Line(text, "screen-lost, " + WithoutTrailingBlanks(look.screenLost));
  if (look.night != 0) Line(text, "night");
  if (look.cloudy != 0) Line(text, "cloudy, 1");
  if (look.rainy != 0) Line(text, "rainy, 1");
  if (look.orcGhost != 0) Line(text, "orc-ghost, " + std::to_string(look.orcGhost));
  if (look.trollGhost != 0) Line(text, "troll-ghost, " + std::to_string(look.trollGhost));
  if (look.orcLightenUp != 0) Line(text, "orc-lighten-up, " + std::to_string(look.orcLightenUp));
  if (look.trollLightenUp != 0) {
    Line(text, "troll-lighten-up, " + std::to_string(look.trollLightenUp));
  }
  if (!WithoutTrailingBlanks(look.mapPicture).empty()) {
    Line(text, "map-picture, " + WithoutTrailingBlanks(look.mapPicture));
  }
  Line(text, "[/MAP" + number + "]");
  return text;
}

int AddToCampaignScript(Files& files, const MapPlace& place, const GameState& look) {
  const std::string script = place.directory + "\\local.dat";
  std::string text;
  int sections = 0;
  if (files.FileExists(script) == 1) {
    std::vector<tools::Finding> ignored;
    const auto maps = tools::ParseCampaignScript(files, script, ignored);
    sections = static_cast<int>(maps.size());
    for (const tools::MapSettings& map : maps) {
      if (Lower(WithoutTrailingBlanks(map.mapFileName)) == Lower(place.name)) return -map.mapNumber;
    }
    files.OpenBinaryForReading(1, script);
    const std::vector<uint8_t> bytes = files.ReadBytes(1, static_cast<size_t>(files.FileLength(1)));
    files.Close(1);
    text.assign(bytes.begin(), bytes.end());
    if (!text.empty() && !text.ends_with("\r\n")) text += "\r\n";
  }
  text += ScriptSection(sections + 1, place.name, look);
  files.WriteWholeFile(script, Bytes(text));
  return sections + 1;
}

}  // namespace runeward::editor
