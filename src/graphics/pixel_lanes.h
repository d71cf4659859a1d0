#pragma once
// Eight pixels at a time: a 64-bit word holds eight colour bytes side by side (lanes),
// and the blitters' treatments of a pixel, which keep to its own byte and to the
// nibbles of group and shade within it, are done on all eight at once without a carry
// from one lane into the next. A Pair holds two such words (two rows of a sprite) and
// takes the same steps on both at once where the processor has 128-bit registers. The
// same treatment of one pixel at a time gives the same bytes (see blitters.cpp).

#include <cstdint>
#include <cstring>

namespace runeward::lanes {

// Two words in one vector (g++ and clang build it from the plain operators).
using Pair = uint64_t __attribute__((vector_size(16)));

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

// 1 in every lane becomes 0xFF, 0 stays 0 (as a multiplication by 255 would, which a
// pair of words cannot do).
template <class W>
W Widen(W ones) {
  return (ones << 8) - ones;
}

// A colour sought in the lanes: Lanes(v) has 0xFF in every lane of v that holds it
// and 0 in the others. A colour outside 0..255 is in no lane. (After the exclusive or a
// lane is 0 exactly where it held the colour: its low seven bits plus 0x7F reach bit 7
// unless they were all 0, and no sum carries out of its lane.)
class Key {
 public:
  explicit Key(int colour)
      : lanes_(colour >= 0 && colour <= 255 ? static_cast<uint64_t>(colour) * kOnes : 0),
        found_(colour >= 0 && colour <= 255 ? ~0ULL : 0) {}
  template <class W>
  W Lanes(W v) const {
    const W x = v ^ lanes_;
    const W nonZero = ((x & kLowSevens) + kLowSevens) | x;
    return Widen<W>((~nonZero >> 7) & kOnes) & found_;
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
  template <class W>
  W Apply(W v) const {
    const W groups = v & kGroups;
    const W shades = v & kShades;
    if (darker_) {
      const W rest = (shades | kSixteens) - lanes_;  // 1..31: no lane borrows
      const W kept = (rest >> 4) & kOnes;            // 1 where it stayed >= 0
      return groups | (rest & ((kept << 4) - kept));
    }
    const W sum = shades + lanes_;          // at most 30 in a lane
    const W over = (sum >> 4) & kOnes;      // 1 where it passed 15
    return groups | (sum & kShades) | ((over << 4) - over);
  }

 private:
  uint64_t lanes_;  // the size of the shift in every lane, at most 15
  bool darker_;
};

// The blend with what lies under: the group of v with half its shade plus half the
// shade under it (at most 7 + 7, so the shade stays in its nibble).
template <class W>
W Blend(W v, W under) {
  return (v & kGroups) | (((v >> 1) & kHalfShades) + ((under >> 1) & kHalfShades));
}

// v where keepUnder is 0, under where it is 0xFF.
template <class W>
W Merge(W v, W under, W keepUnder) {
  return (v & ~keepUnder) | (under & keepUnder);
}

}  // namespace runeward::lanes
