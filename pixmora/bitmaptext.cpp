// Bitmap text: the 8 x 8 font in one colour, no blending, printed straight
// into the draw buffer or into an image.
#include <cstddef>

#include "pixmora.h"
#include "platform/BitmapFont8x8.h"

namespace {

constexpr int kCellSize = 8;  // pixels per character cell, across and down
constexpr char kNewline = '\n';

// Where the printer writes: pixel (x, y) is pixels[y * rowPixels + x], and
// a cell must lie inside width x height.
struct BitmapTextSurface {
    uint32_t* pixels;
    int rowPixels;
    int width;
    int height;
};

// Written as x <= width - 8 rather than x + 8 <= width so that no start
// position can overflow.
bool cellFits(const BitmapTextSurface& surface, int x, int y) {
    return x >= 0 && x <= surface.width - kCellSize && y >= 0 && y <= surface.height - kCellSize;
}

// Stores the colour at every set pixel of the glyph; clear pixels keep the
// destination.
void drawGlyph(const BitmapTextSurface& surface, int x, int y, uint8_t code, uint32_t colour) {
    const uint8_t* glyph = &kBitmapFont8x8[code * kCellSize];
    for (int row = 0; row < kCellSize; ++row) {
        uint32_t* destination = surface.pixels + ptrdiff_t(y + row) * surface.rowPixels + x;
        for (int column = 0; column < kCellSize; ++column)
            if (glyph[row] & (0x80 >> column)) destination[column] = colour;
    }
}

// Prints byte after byte until the text ends or the next cell does not fit
// (the test comes before every byte, newlines included; there is no
// wrapping). Returns the number of bytes handled, newlines included.
int printBitmapText(const BitmapTextSurface& surface, int x, int y, const char* text, uint32_t colour) {
    const int lineStart = x;
    int handled = 0;
    for (; text[handled] != '\0' && cellFits(surface, x, y); ++handled) {
        if (text[handled] == kNewline) {
            x = lineStart;
            y += kCellSize;
            continue;
        }
        drawGlyph(surface, x, y, uint8_t(text[handled]), colour);
        x += kCellSize;
    }
    return handled;
}

}  // namespace

// Both return the number of bytes of the text handled before the text ended
// or a cell did not fit; no caller reads it.
int pxPrintBitmapText(int x, int y, const char* text, uint32_t colour) {
    BitmapTextSurface screen{pxGetDrawBuffer(), pxGetStride(), pxGetScreenWidth(), pxGetScreenHeight()};
    return printBitmapText(screen, x, y, text, colour);
}

// The image is written in row order (rows textureWidth pixels apart), so it
// must not be swizzled.
int pxPrintBitmapTextToImage(int x, int y, const char* text, uint32_t colour, PxImage* image) {
    BitmapTextSurface surface{image->pixels, image->textureWidth, image->width, image->height};
    return printBitmapText(surface, x, y, text, colour);
}
