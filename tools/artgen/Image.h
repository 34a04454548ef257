#pragma once

#include "Color.h"
#include "Paint.h"
#include "Shape.h"

#include <cstdint>
#include <vector>

// How colours are rounded to 8 bits when an image is written out.
enum class Dither {
    None,
    // A fixed 4 x 4 ordered pattern: it breaks up the bands of wide, slow
    // gradients and, unlike noise, gives the same bytes on every run.
    Ordered,
};

// An RGBA picture in floating point, premultiplied internally so that
// compositing is one multiply-add per channel.
class Image {
public:
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelRect bounds() const { return {0, 0, m_width, m_height}; }

    // Straight (not premultiplied) colour of a pixel.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color straight);

    // Paints `paint` over the image where `shape` covers it, with edges
    // anti-aliased over one pixel.
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    // Like fill, but the edge fades out over `softness` pixels: glows, shadows.
    void fillSoft(const Shape& shape, const Paint& paint, float softness, float opacity = 1.0f);
    // Paints `paint` over every pixel.
    void fillAll(const Paint& paint);

    // Composites `source` over this image with its top-left pixel at (x, y).
    void draw(const Image& source, int x, int y);
    // Replaces the pixels under `source`, alpha included, with no blending.
    void paste(const Image& source, int x, int y);
    Image cropped(PixelRect area) const;
    // This image composited over `backdrop`, which must be as large.
    Image composedOver(const Image& backdrop) const;
    // Multiplies every pixel's opacity by `factor`.
    void fade(float factor);

    // Rows of R, G, B, A bytes, top row first.
    std::vector<std::uint8_t> toRgba8(Dither dither) const;

    // Premultiplied access for operations that rework pixels one by one.
    Color& premultipliedAt(int x, int y) { return m_pixels[index(x, y)]; }
    const Color& premultipliedAt(int x, int y) const { return m_pixels[index(x, y)]; }

private:
    std::size_t index(int x, int y) const;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    void blendPremultiplied(int x, int y, Color source);
    void fillWithCoverage(const Shape& shape, const Paint& paint, float softness, float opacity);

    int m_width;
    int m_height;
    std::vector<Color> m_pixels;
};
