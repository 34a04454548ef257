#pragma once
// The 8 x 8 bitmap font: 256 glyphs of 8 bytes, one byte per pixel row from
// the top, bit 7 the leftmost pixel. The debug screen, Pixmora's bitmap text
// and the terminal use the same table; the console's debug-screen header
// declares it, so that modules reach it through the console's API.
#include "platform/console/debugscreen.h"
