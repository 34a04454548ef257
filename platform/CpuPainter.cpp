/*
 * Paints into a pixel buffer the caller owns. Every primitive ends in fill or darken, which run a
 * per-pixel operation over the rectangle that clipped() trims to width x height, so nothing
 * outside the buffer is written. The rounded box, the outline and the text are built from several
 * fill calls.
 */
#include "platform/CpuPainter.h"

#include <algorithm>
#include <cstddef>

#include "platform/BitmapFont8x8.h"

namespace zv {

namespace {

constexpr int kGlyphSize = 8;
constexpr uint32_t kHalfChannelsMask = 0x007F7F7F;  // each colour byte halved, alpha cleared
constexpr uint32_t kAlphaMask = 0xFF000000;

}  // namespace

CpuPainter::CpuPainter(uint32_t* pixels, int rowPixels, int width, int height)
    : m_pixels(pixels), m_rowPixels(rowPixels), m_width(width), m_height(height) {}

// A negative width or height counts as 0. For x -5 and width 10 on a 480-pixel buffer, x0 is 0 and
// x1 is 5, leaving a width of 5.
PaintRect CpuPainter::clipped(PaintRect rect) const {
    int x0 = std::max(rect.x, 0);
    int y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + std::max(rect.width, 0), m_width);
    int y1 = std::min(rect.y + std::max(rect.height, 0), m_height);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

template <typename PixelOperation>
void CpuPainter::forEachPixel(PaintRect rect, PixelOperation operation) {
    PaintRect area = clipped(rect);
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The offset is computed as ptrdiff_t, so y times rowPixels is not done in int.
        uint32_t* row = m_pixels + ptrdiff_t(y) * m_rowPixels;
        for (int x = area.x; x < area.x + area.width; ++x) operation(row[x]);
    }
}

void CpuPainter::fill(PaintRect rect, uint32_t colour) {
    forEachPixel(rect, [colour](uint32_t& pixel) { pixel = colour; });
}

void CpuPainter::fillRounded(PaintRect rect, uint32_t colour) {
    // Rectangles under 3 pixels on a side get a plain fill, corners included.
    if (rect.width < 3 || rect.height < 3) return fill(rect, colour);
    fill({rect.x + 1, rect.y, rect.width - 2, 1}, colour);
    fill({rect.x, rect.y + 1, rect.width, rect.height - 2}, colour);
    fill({rect.x + 1, rect.y + rect.height - 1, rect.width - 2, 1}, colour);
}

void CpuPainter::outline(PaintRect rect, uint32_t colour) {
    fill({rect.x, rect.y, rect.width, 1}, colour);
    fill({rect.x, rect.y + rect.height - 1, rect.width, 1}, colour);
    // The side columns skip the top and bottom rows, which are already painted. For a height of 1,
    // the height of -1 is clipped to nothing.
    fill({rect.x, rect.y + 1, 1, rect.height - 2}, colour);
    fill({rect.x + rect.width - 1, rect.y + 1, 1, rect.height - 2}, colour);
}

void CpuPainter::darken(PaintRect rect) {
    // 0xFF8040C0 becomes 0xFF402060. The mask drops the bit each byte gets from the byte above it,
    // and alpha is kept.
    forEachPixel(rect, [](uint32_t& pixel) { pixel = (pixel & kAlphaMask) | ((pixel >> 1) & kHalfChannelsMask); });
}

void CpuPainter::text(int x, int y, std::string_view glyphs, uint32_t colour) {
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The glyph is found at byte value times 8. Cells run left to right with no wrapping, and
        // each set pixel is clipped on its own.
        const uint8_t* glyph = &kBitmapFont8x8[uint8_t(glyphs[i]) * kGlyphSize];
        int cellX = x + int(i) * kGlyphSize;
        for (int row = 0; row < kGlyphSize; ++row)
            for (int column = 0; column < kGlyphSize; ++column)
                if (glyph[row] & (0x80 >> column)) fill({cellX + column, y + row, 1, 1}, colour);
    }
}

}  // namespace zv
