#pragma once
// The 8 x 8 bitmap font: 256 glyphs of 8 bytes, one byte per pixel row from
// the top, bit 7 the leftmost pixel. The debug screen and Pixmora's bitmap
// text use the same table.
#include <cstdint>

extern "C" const uint8_t kBitmapFont8x8[256 * 8];
