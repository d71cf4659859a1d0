#pragma once
// Names for the plain integer arguments of DrawBlock, so that a call says what it draws
// where (the flags and the natural size are named beside DrawBlock itself).

namespace runeward {

// toBuffer: on the screen (the buffer argument is unused; pass g.placeholder), or into
// the buffer passed beside it.
inline constexpr int kToScreen = 0;
inline constexpr int kToBuffer = 1;
// colourKey: colour 0 is transparent (the tiles' and sprites' background), or every
// pixel is drawn, colour 0 included. Neither changes the colour group.
inline constexpr int kZeroTransparent = 0;
inline constexpr int kOpaque = -1;
// brightnessShift: the colours as they are.
inline constexpr int kNoShift = 0;

}  // namespace runeward
