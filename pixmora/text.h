#pragma once
// The pieces of anti-aliased text that both text families share: the coverage
// blend and the byte-to-character rule.
#include <cstdint>

#include "pixmora/fonts.h"

namespace pixmora {

// Blends one pixel toward `colour` (bytes R, G, B, A) by `coverage` (0 to
// 255). Each byte, alpha included, becomes
//   (255 - coverage) * pixel / 255 + coverage * colour / 255
// with both quotients truncated: 0 leaves the pixel, 255 stores the colour.
void blendPixel(uint32_t* pixel, unsigned coverage, const uint8_t colour[4]);

// Blends a coverage bitmap with its top-left pixel at (x, y) into a surface of
// clipWidth x clipHeight pixels whose rows are rowPixels apart. Pixels outside
// the surface are not touched.
void blendCoverage(const FT_Bitmap& bitmap, int x, int y, const uint8_t colour[4], uint32_t* pixels, int clipWidth,
                   int clipHeight, int rowPixels);

// The character code a text byte stands for: ASCII as itself, eleven Latin-1
// letters (à â ç è é ê ë ï ñ ù µ) as themselves, and every other byte from
// 0x80 up as its sign-extended negative value, which no font maps, so that
// the font's missing-glyph shape shows.
int32_t widenLatin1(uint8_t byte);

}  // namespace pixmora
