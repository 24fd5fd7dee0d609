#pragma once
// The standard palette of 56 interior colours that colour indexes refer to.
#include <cstdint>

namespace vq::excel {

constexpr int kPaletteSize = 56;
// Colour index meaning "no colour" (also what index 0 and xlColorIndexNone give).
constexpr int kNoColor = 0;
constexpr int kColorIndexNone = -4142;

// 0xRRGGBB of colour index 1 .. 56; 0xFFFFFF (white) outside.
uint32_t paletteColor(int colorIndex);
// The index of an 0xRRGGBB colour: the first exact match, else the nearest.
int paletteIndexOf(uint32_t rgb);

} // namespace vq::excel
