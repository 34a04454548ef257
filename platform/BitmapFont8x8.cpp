#include "platform/BitmapFont8x8.h"

// FIXME: the glyphs are drawn with the bitmap-text work; until then the table
// is blank.
extern "C" const uint8_t kBitmapFont8x8[256 * 8] = {};
