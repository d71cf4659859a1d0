#include "editor/map_codes.h"

#include "platform/text.h"

namespace runeward::editor {

std::optional<MapCode> FindCode(char code) {
  const char lower = LowerChar(code);
  for (const MapCode& entry : kMapCodes) {
    if (entry.code == lower) return entry;
  }
  return std::nullopt;
}

int CodeIndex(char code) {
  const char lower = LowerChar(code);
  for (size_t i = 0; i < kMapCodes.size(); ++i) {
    if (kMapCodes[i].code == lower) return static_cast<int>(i);
  }
  return 0;
}

bool IsMonster(char code) {
  const char lower = LowerChar(code);
  return lower == 'p' || lower == 'c';
}

std::string CodeName(char code) {
  const auto entry = FindCode(code);
  if (!entry) return "unknown code";
  std::string name(entry->name);
  // The font has no glyph for a blank or a star; the floor and the start go by name.
  if (entry->code != ' ' && entry->code != '*') name += std::string(" ") + entry->code;
  return name;
}

}  // namespace runeward::editor
