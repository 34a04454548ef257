// FIXME: not built yet; every function here is a placeholder.
#include "pixmora.h"
#include "pixmora/state.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

PxImage* pxNewImage(int16_t width, int16_t height, uint32_t fill) { return nullptr; }
PxImage* pxNewSharedImage(int16_t width, int16_t height, uint32_t unused, const char* name) { return nullptr; }
void pxDeleteImage(PxImage * image) {}
void pxDeleteSharedImage(PxImage * image) {}
void pxFillRect(int x, int y, int width, int height, uint32_t colour, PxImage* image) {}
void pxCopyImageMasked(int dx, int dy, PxImage* source, int sx, int sy, int width, int height, PxImage* destination) {}
void pxDrawLine(int x0, int y0, int x1, int y1, uint32_t* buffer, uint32_t colour, int stride, int columnLimit, int lastRow) {}
void pxDrawHLine(int x0, int x1, int y, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int lastRow) {}
void pxDrawVLine(int y0, int y1, int x, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int rowLimit) {}
void pxAddColorKey(PxImage * image, uint32_t colour) {}
void pxSetImageAlpha(PxImage * image, int alpha) {}
uint32_t pxXorColor(uint32_t a, uint32_t b) { return 0; }

// Both assume the layout pxInit sets up: the frame buffers at offset 0 and
// at frameBytes (its two low bits cleared), whichever the parity makes the
// draw buffer.
uint32_t* pxGetDrawBuffer(void) {
    uint32_t second = uint32_t(pixmora::g_state.screen->frameBytes) & ~3u;
    return pixmora::videoAddress(pixmora::g_state.flipParity == 0 ? second : 0);
}

uint32_t* pxGetDisplayBuffer(void) {
    uint32_t second = uint32_t(pixmora::g_state.screen->frameBytes) & ~3u;
    return pixmora::videoAddress(pixmora::g_state.flipParity == 1 ? second : 0);
}
