#pragma once
// The state dump: the game's state as one JSON object, for scripted runs and their
// checks. Byte strings of the game (map cells, names read from the data files, the text
// screen) appear with one character per byte, the byte value as its code point, so
// every dump is valid JSON and loses nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "flow/game.h"
#include "platform/program_exit.h"

namespace runeward {

// The dump's name of a way the run ended: "fatal-stop", "program-end", "script-end",
// "frame-limit". A dump made while the game runs says "running"; a fatal file error
// "file-error".
std::string_view ExitName(ExitReason reason);
inline constexpr std::string_view kExitRunning = "running";
inline constexpr std::string_view kExitFileError = "file-error";

// A byte string with one character per byte, the byte value as its code point, in UTF-8.
std::string ByteText(std::string_view bytes);
// 64-bit FNV-1a.
uint64_t Fnv1a64(std::span<const uint8_t> bytes);
// FNV-1a of the graphics screen as 16 lower-case hex digits.
std::string ScreenHash(const Host& host);

// exit: one of the names above; error: the error screen's message or the file error's
// name, if any.
// The keys come in the order of the dump's description.
nlohmann::ordered_json StateDump(const Game& g, std::string_view exit,
                         const std::optional<std::string>& error);
// Throws std::runtime_error when the file cannot be written.
void WriteStateDump(const Game& g, const std::filesystem::path& path, std::string_view exit,
                    const std::optional<std::string>& error);

}  // namespace runeward
