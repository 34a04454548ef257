#pragma once
// Paints rectangles and 8 x 8 bitmap text into a 32-bit pixel buffer with the
// CPU. Everything is clipped to the buffer's width and height, so any
// coordinates are safe. Stand-ins that draw over the caller's frame (the
// on-screen keyboard) use it, leaving the GE's state alone.
#include <cstdint>
#include <string_view>

namespace zv {

struct PaintRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// 0xAABBGGRR with alpha 255.
constexpr uint32_t opaqueColour(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}

class CpuPainter {
public:
    // Pixel (x, y) is pixels[y * rowPixels + x] for x < width, y < height.
    CpuPainter(uint32_t* pixels, int rowPixels, int width, int height);

    void fill(PaintRect rect, uint32_t colour);
    // A fill without its four corner pixels, which reads as a rounded box.
    void fillRounded(PaintRect rect, uint32_t colour);
    // A one-pixel frame along the inside of the rectangle.
    void outline(PaintRect rect, uint32_t colour);
    // Halves red, green and blue: a shadow over whatever is there.
    void darken(PaintRect rect);
    // Glyphs of the 8 x 8 font, one per byte, 8 pixels apart; only the set
    // pixels are painted.
    void text(int x, int y, std::string_view glyphs, uint32_t colour);

private:
    PaintRect clipped(PaintRect rect) const;
    template <typename PixelOperation>
    void forEachPixel(PaintRect rect, PixelOperation operation);

    uint32_t* m_pixels;
    int m_rowPixels;
    int m_width;
    int m_height;
};

}  // namespace zv
