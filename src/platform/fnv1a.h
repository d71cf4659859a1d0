#pragma once
// 64-bit FNV-1a: the dump's screen hash, and the fingerprint of a campaign's files.

#include <cstdint>
#include <span>

namespace runeward {

inline uint64_t Fnv1a64(std::span<const uint8_t> bytes) {
  uint64_t hash = 14695981039346656037ULL;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return hash;
}

}  // namespace runeward
