// Images and pixel operations: heap and shared images, rectangle fill,
// masked copy, lines and runs, colour keys, image alpha, a colour XOR and the
// CPU addresses of the two frame buffers. Nothing here uses the GE.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixmora.h"
#include "pixmora/imagememory.h"
#include "pixmora/state.h"

namespace pixmora {

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr uint32_t kColourMask = 0x00FFFFFF;
constexpr int kAlphaShift = 24;
// Masked copies take a source pixel whose alpha is at least this.
constexpr uint32_t kMaskedCopyMinimumAlpha = 0x7E;
// The screen's last column and row: pxDrawLine's per-pixel bound, whatever
// limits its caller passes.
constexpr int kScreenLastColumn = kScreenWidth - 1;
constexpr int kScreenLastRow = kScreenHeight - 1;
// keyCount is 8-bit.
constexpr int kMaxColourKeys = 255;

uint32_t alphaOf(uint32_t pixel) { return pixel >> kAlphaShift; }

// Narrows the offsets [first, end) of a run that starts at `start` so that
// start + offset stays in 0..limit - 1. Computed in 64 bits: start + end may
// exceed an int.
void clipRun(int64_t start, int64_t limit, int64_t& first, int64_t& end) {
    first = std::max(first, -start);
    end = std::min(end, limit - start);
}

// A rectangle of offsets (columns [c0, c1), rows [r0, r1)) from the corner
// the caller gave; empty when c0 >= c1 or r0 >= r1.
struct OffsetRect {
    int64_t c0, c1, r0, r1;
    bool empty() const { return c0 >= c1 || r0 >= r1; }
};

// Clips a rectangle at (x, y) to what of the buffer of `image` may be
// touched (see writablePixelArea).
void clipToBuffer(OffsetRect& rect, int64_t x, int64_t y, const PxImage* image) {
    PixelArea area = writablePixelArea(image);
    clipRun(x, area.columns, rect.c0, rect.c1);
    clipRun(y, area.rows, rect.r0, rect.r1);
}

uint32_t* pixelAt(const PxImage* image, int64_t x, int64_t y) {
    return image->pixels + y * image->textureWidth + x;
}

// Appends a key to the image's list. Returns false, list unchanged, when the
// list is full or cannot grow. While keyCount is 0 `keys` is not set (file
// loaders leave it alone), so it is never read then.
bool appendColourKey(PxImage* image, uint32_t key) {
    if (image->keyCount >= kMaxColourKeys) return false;
    uint32_t* current = image->keyCount ? image->keys : nullptr;
    auto* keys = static_cast<uint32_t*>(std::realloc(current, (image->keyCount + 1u) * sizeof(uint32_t)));
    if (!keys) return false;
    keys[image->keyCount] = key;
    image->keys = keys;
    ++image->keyCount;
    return true;
}

bool isColourKey(const PxImage* image, uint32_t pixel) {
    for (int k = 0; k < image->keyCount; ++k)
        if (image->keys[k] == pixel) return true;
    return false;
}

// The deletes release the key list too: it is the image's, made by
// pxAddColorKey, and nothing else refers to it.
void releaseColourKeys(PxImage* image) {
    if (image->keyCount) std::free(image->keys);
}

void fillRow(uint32_t* row, int64_t count, uint32_t colour) { std::fill(row, row + count, colour); }

}  // namespace

}  // namespace pixmora

using namespace pixmora;

// A negative size, or a buffer larger than the console's memory, gives null
// before anything is allocated. When the pixels cannot be had, the record
// obtained first is released again.
PxImage* pxNewImage(int16_t width, int16_t height, uint32_t fill) {
    PxImage* image = allocateHeapRecord();
    if (!image) return nullptr;
    if (initImageRecord(image, width, height)) image->pixels = allocateHeapPixels(imageBufferBytes(image));
    if (!image->pixels) {
        freeHeapRecord(image);
        return nullptr;
    }
    std::memset(image->pixels, 0, imageBufferBytes(image));
    if (fill != 0) pxFillRect(0, 0, width, height, fill, image);
    return image;
}

// The third argument is not used: a shared image starts transparent black,
// as every caller expects. Sizes are checked before any block is taken, and
// the record block is freed again when the pixel block cannot be had.
PxImage* pxNewSharedImage(int16_t width, int16_t height, uint32_t, const char* name) {
    PxImage record{};
    if (!initImageRecord(&record, width, height)) return nullptr;
    SharedBlock recordBlock = allocateSharedBlock(name, sizeof(PxImage));
    if (!recordBlock) return nullptr;
    SharedBlock pixelBlock = allocateSharedBlock(pixelBlockName(name), imageBufferBytes(&record));
    if (!pixelBlock) {
        freeSharedBlock(recordBlock.id);
        return nullptr;
    }
    record.recordBlock = recordBlock.id;
    record.pixelBlock = pixelBlock.id;
    record.pixels = static_cast<uint32_t*>(pixelBlock.address);
    std::memset(record.pixels, 0, imageBufferBytes(&record));
    auto* image = static_cast<PxImage*>(recordBlock.address);
    std::memcpy(image, &record, sizeof record);
    return image;
}

void pxDeleteImage(PxImage* image) {
    releaseColourKeys(image);
    releaseHeapImage(image);
}

void pxDeleteSharedImage(PxImage* image) {
    releaseColourKeys(image);
    releaseSharedImage(image);
}

// Clipped to the image's buffer: a rectangle inside it is filled exactly,
// the part of one that runs past an edge is dropped.
void pxFillRect(int x, int y, int width, int height, uint32_t colour, PxImage* image) {
    OffsetRect rect{0, width, 0, height};
    clipToBuffer(rect, x, y, image);
    if (rect.empty()) return;
    for (int64_t r = rect.r0; r < rect.r1; ++r) fillRow(pixelAt(image, x + rect.c0, y + r), rect.c1 - rect.c0, colour);
}

// Clipped to both buffers: only the pixels whose source and destination both
// lie inside their buffers are considered. The shell copies its 480-pixel
// panel into the user's wallpaper, which may be smaller than the screen.
void pxCopyImageMasked(int dx, int dy, PxImage* source, int sx, int sy, int width, int height, PxImage* destination) {
    OffsetRect rect{0, width, 0, height};
    clipToBuffer(rect, sx, sy, source);
    clipToBuffer(rect, dx, dy, destination);
    if (rect.empty()) return;
    for (int64_t r = rect.r0; r < rect.r1; ++r) {
        const uint32_t* from = pixelAt(source, sx + rect.c0, sy + r);
        uint32_t* to = pixelAt(destination, dx + rect.c0, dy + r);
        for (int64_t c = rect.c0; c < rect.c1; ++c, ++from, ++to)
            if (alphaOf(*from) >= kMaskedCopyMinimumAlpha) *to = *from;
    }
}

// Bresenham's walk over 16-bit screen coordinates. The walking coordinates
// are 16-bit as well, so even a line whose ends lie 32768 or more apart
// comes to its end.
void pxDrawLine(int x0, int y0, int x1, int y1, uint32_t* buffer, uint32_t colour, int stride, int columnLimit,
                int lastRow) {
    auto endInside = [&](int x, int y) { return x >= 0 && x < columnLimit && y >= 0 && y <= lastRow; };
    if (!endInside(x0, y0) || !endInside(x1, y1)) return;
    auto plot = [&](int x, int y) {
        if (x >= 0 && x <= kScreenLastColumn && y >= 0 && y <= kScreenLastRow) buffer[int64_t(y) * stride + x] = colour;
    };
    int16_t dx = int16_t(x1 - x0), dy = int16_t(y1 - y0);
    int xStep = dx < 0 ? -1 : 1, yStep = dy < 0 ? -1 : 1;
    int16_t dx2 = int16_t(std::abs(dx) * 2), dy2 = int16_t(std::abs(dy) * 2);
    int16_t x = int16_t(x0), y = int16_t(y0), xEnd = int16_t(x1), yEnd = int16_t(y1);

    buffer[int64_t(y0) * stride + x0] = colour;
    if (dy2 < dx2) {
        int error = dy2 - (dx2 >> 1);
        while (x != xEnd) {
            x = int16_t(x + xStep);
            if (error >= 0) y = int16_t(y + yStep), error -= dx2;
            error += dy2;
            plot(x, y);
        }
    } else {
        int error = dx2 - (dy2 >> 1);
        while (y != yEnd) {
            if (error >= 0) x = int16_t(x + xStep), error -= dy2;
            y = int16_t(y + yStep);
            error += dx2;
            plot(x, y);
        }
    }
}

// A run walks x0..x1 and writes where 0 <= x < stride; a pixel that fails
// the test ends the whole run when x1 < 0 or x1 > lastColumn, else it is
// skipped. Failing pixels can only lie before column 0 or from `stride` on,
// so the run is the part inside 0..stride - 1, or nothing when it would stop
// at its very first pixel.
void pxDrawHLine(int x0, int x1, int y, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int lastRow) {
    if (y < 0 || y > lastRow) return;
    if (x0 > x1) std::swap(x0, x1);
    bool stopsAtFailure = x1 < 0 || x1 > lastColumn;
    if (x0 < 0 && stopsAtFailure) return;
    int64_t first = std::max(x0, 0), last = std::min<int64_t>(x1, int64_t(stride) - 1);
    if (first <= last) fillRow(buffer + int64_t(y) * stride + first, last - first + 1, colour);
}

// A run walks y0..y1 and writes where 0 <= y < rowLimit; it only ever stops
// when y1 < 0, where no pixel passes anyway, so the run is its part inside
// 0..rowLimit - 1.
void pxDrawVLine(int y0, int y1, int x, uint32_t* buffer, uint32_t colour, int stride, int lastColumn, int rowLimit) {
    if (x < 0 || x > lastColumn) return;
    if (y0 > y1) std::swap(y0, y1);
    int64_t first = std::max(y0, 0), last = std::min<int64_t>(y1, int64_t(rowLimit) - 1);
    for (int64_t y = first; y <= last; ++y) buffer[y * stride + x] = colour;
}

// A key that cannot be recorded (the list is full or cannot grow) leaves the
// image unchanged, so its pixels and its key list always agree. The logical
// area is cut like a fill's rectangle.
void pxAddColorKey(PxImage* image, uint32_t colour) {
    uint32_t key = colour & kColourMask;
    if (!appendColourKey(image, key)) return;
    OffsetRect rect{0, image->width, 0, image->height};
    clipToBuffer(rect, 0, 0, image);
    for (int64_t y = rect.r0; y < rect.r1; ++y) {
        uint32_t* row = pixelAt(image, 0, y);
        for (int64_t x = rect.c0; x < rect.c1; ++x)
            if ((row[x] & kColourMask) == key) row[x] = key;
    }
}

// The whole buffer, row by row: for a record of its own buffer that is every
// pixel of it; a record that views part of a shared image stops at that
// image's block (see writablePixelArea).
void pxSetImageAlpha(PxImage* image, int alpha) {
    image->alpha = uint8_t(alpha);
    uint32_t alphaBits = uint32_t(image->alpha) << kAlphaShift;
    PixelArea area = writablePixelArea(image);
    for (int64_t y = 0; y < area.rows; ++y)
        for (uint32_t *pixel = pixelAt(image, 0, y), *end = pixel + area.columns; pixel != end; ++pixel)
            if (!isColourKey(image, *pixel)) *pixel = (*pixel & kColourMask) | alphaBits;
}

uint32_t pxXorColor(uint32_t a, uint32_t b) { return ((a ^ b) & kColourMask) | (a & kAlphaMask); }

// Both assume the layout pxInit sets up: the frame buffers at offset 0 and
// at frameBytes (its two low bits cleared), whichever the parity makes the
// draw buffer.
uint32_t* pxGetDrawBuffer(void) {
    uint32_t second = uint32_t(g_state.screen->frameBytes) & ~3u;
    return videoAddress(g_state.flipParity == 0 ? second : 0);
}

uint32_t* pxGetDisplayBuffer(void) {
    uint32_t second = uint32_t(g_state.screen->frameBytes) & ~3u;
    return videoAddress(g_state.flipParity == 1 ? second : 0);
}
