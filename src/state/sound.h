#pragma once
// The game's sound effects: one name each, which is also the name of its WAV file.

#include <optional>
#include <string_view>

namespace runeward::audio {

enum class Sound {
  kStep,
  kKey,
  kArrows,
  kMagic,
  kTreasure10,
  kTreasure20,
  kDoor,
  kFinalDoor,
  kItem,
  kBlow,        // a blow that hits nothing
  kBlowBlock,   // a blow that breaks a cracked block
  kBlowOrc,     // a blow that kills an orc
  kBlowTroll,   // a blow a troll shrugs off
  kArrow,       // an arrow loosed
  kArrowTroll,  // an arrow that kills a troll
  kArrowWall,   // an arrow stopped by a wall
  kBarrier,
  kSpellFail,
  kOrcDies,
  kTrollDies,
  kCaught,
  kHazard,
  kMapWon,
  kMapLost,
  kLeave,
  kRestart,
  kMenuMove,
  kMenuChoose,
  kLetter,
  kHighScore,
};
inline constexpr int kSoundCount = static_cast<int>(Sound::kHighScore) + 1;

// "step", "treasure-10", "blow-orc", ...
std::string_view SoundName(Sound sound);
std::optional<Sound> SoundNamed(std::string_view name);

}  // namespace runeward::audio
