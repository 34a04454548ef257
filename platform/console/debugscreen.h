#pragma once
// The debug text screen: a 480 x 272, 32-bit screen at the start of video
// memory with 512-pixel rows, and a text printer in the 8 x 8 bitmap font.
#include <cstdint>

extern "C" {

// The 8 x 8 bitmap font the debug screen prints with, open to every module
// that prints in it: 256 glyphs of 8 bytes indexed by the character's byte
// value, one byte per pixel row from the top, bit 7 (0x80) the leftmost
// pixel. Glyph 0xDB has every bit set.
extern const uint8_t kBitmapFont8x8[256 * 8];

// Clears the 512 x 272 pixels at video-memory offset 0 to black, shows them at
// once and puts the text cursor at the top left.
void debugScreenInit(void);
// Prints text at the cursor in the current colour (white after init); a
// newline starts the next 8-pixel line. Text past the right edge wraps.
// Before debugScreenInit nothing is drawn: the text goes to the host's
// stderr when the run asked for it, and is dropped otherwise.
void debugScreenPrint(const char* text);
// Colour of the text printed next, 0xAABBGGRR.
void debugScreenSetTextColour(unsigned colour);
}
