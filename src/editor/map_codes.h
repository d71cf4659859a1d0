#pragma once
// The codes a map cell can hold, as the editor offers them: the character written in the
// map file, its name, and the tile the editor shows it with.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace runeward::editor {

struct MapCode {
  char code;
  std::string_view name;
  int tile;  // tile of the tileset that shows it (the figures: their standing frame)
};

inline constexpr char kFloorCode = ' ';
inline constexpr char kStartCode = '*';

// In the palette's order.
inline constexpr std::array<MapCode, 20> kMapCodes = {{
    {' ', "floor", 0},          {'w', "wall", 3},          {'v', "wall", 4},
    {'r', "wall", 5},           {'t', "joining wall", 1},  {'b', "cracked block", 2},
    {'/', "invisible wall", 0}, {'d', "door", 6},          {'y', "final door", 8},
    {'k', "key", 12},           {'a', "arrows", 10},       {'m', "magic", 11},
    {'$', "treasure 10", 14},   {'j', "treasure 20", 13},  {'i', "magical item", 22},
    {'f', "hazard", 23},        {'*', "hero start", 36},   {'p', "orc", 48},
    {'c', "troll", 60},         {'!', "magic barrier", 18},
}};

// The entry of a code (any case), if it is one.
std::optional<MapCode> FindCode(char code);
// Its place in kMapCodes; 0 (floor) for a code that is none.
int CodeIndex(char code);
bool IsMonster(char code);
// The code's name and its character, as the font can show them ("wall w", "hero start").
std::string CodeName(char code);

}  // namespace runeward::editor
