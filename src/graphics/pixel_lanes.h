#pragma once
// Eight pixels at a time: a 64-bit word holds eight colour bytes side by side (lanes),
// and the blitters' treatments of a pixel, which keep to its own byte and to the
// nibbles of group and shade within it, are done on all eight at once without a carry
// from one lane into the next. The same treatment of one pixel at a time gives the
// same bytes (see blitters.cpp); a row is drawn in words and its last few pixels singly.

#include <cstdint>
#include <cstring>

namespace runeward::lanes {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;   // 1 in every lane
inline constexpr uint64_t kShades = 0x0F0F0F0F0F0F0F0FULL;  // the shade nibble of every lane
inline constexpr uint64_t kGroups = 0xF0F0F0F0F0F0F0F0ULL;  // the group nibble of every lane
inline constexpr uint64_t kSixteens = 0x1010101010101010ULL;
inline constexpr uint64_t kLowSevens = 0x7F7F7F7F7F7F7F7FULL;
inline constexpr uint64_t kHalfShades = 0x0707070707070707ULL;  // a shade halved

inline uint64_t Load(const uint8_t* bytes) {
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}
inline void Store(uint8_t* bytes, uint64_t v) { std::memcpy(bytes, &v, sizeof v); }

// A colour sought in the lanes: Lanes(v) has 0xFF in every lane of v that holds it
// and 0 in the others. A colour outside 0..255 is in no lane. (After the exclusive or a
// lane is 0 exactly where it held the colour: its low seven bits plus 0x7F reach bit 7
// unless they were all 0, and no sum carries out of its lane.)
class Key {
 public:
  explicit Key(int colour)
      : lanes_(colour >= 0 && colour <= 255 ? static_cast<uint64_t>(colour) * kOnes : 0),
        found_(colour >= 0 && colour <= 255 ? ~0ULL : 0) {}
  uint64_t Lanes(uint64_t v) const {
    const uint64_t x = v ^ lanes_;
    const uint64_t nonZero = ((x & kLowSevens) + kLowSevens) | x;
    return ((~nonZero >> 7) & kOnes) * 0xFF & found_;
  }

 private:
  uint64_t lanes_;
  uint64_t found_;
};

// The brightness rule in every lane: the shift added to the shade, held at 0 and 15,
// the group kept. A shift beyond 15 either way does what 15 does.
class Shift {
 public:
  explicit Shift(int shift)
      : lanes_(static_cast<uint64_t>(shift < -15 ? 15 : shift > 15 ? 15 : shift < 0 ? -shift : shift) * kOnes),
        darker_(shift < 0) {}
  uint64_t Apply(uint64_t v) const {
    const uint64_t groups = v & kGroups;
    const uint64_t shades = v & kShades;
    if (darker_) {
      const uint64_t rest = (shades | kSixteens) - lanes_;        // 1..31: no lane borrows
      const uint64_t kept = ((rest & kSixteens) >> 4) * 0x0F;      // 15 where it stayed >= 0
      return groups | (rest & kept);
    }
    const uint64_t sum = shades + lanes_;                   // at most 30 in a lane
    const uint64_t over = ((sum & kSixteens) >> 4) * 0x0F;  // 15 where it passed 15
    return groups | (sum & kShades) | over;
  }

 private:
  uint64_t lanes_;  // the size of the shift in every lane, at most 15
  bool darker_;
};

// The blend with what lies under: the group of v with half its shade plus half the
// shade under it (at most 7 + 7, so the shade stays in its nibble).
inline uint64_t Blend(uint64_t v, uint64_t under) {
  return (v & kGroups) | (((v >> 1) & kHalfShades) + ((under >> 1) & kHalfShades));
}

// v where keep is 0, under where it is 0xFF.
inline uint64_t Merge(uint64_t v, uint64_t under, uint64_t keepUnder) {
  return (v & ~keepUnder) | (under & keepUnder);
}

}  // namespace runeward::lanes
