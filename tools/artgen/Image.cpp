/*
 * Keeps pixels as premultiplied floating-point colour in one row-major vector. Every drawing call
 * ends either in a premultiplied source-over blend or in a plain replacement of that stored value.
 * Shapes are filled by sampling their signed distance at each pixel centre and turning it into a
 * coverage fraction. Straight colour is recovered only on the way out: pixel() divides by alpha,
 * and toRgba8 rounds those values to bytes, optionally with an ordered dither.
 */
#include "Image.h"

#include <cassert>
#include <cmath>

// Starts fully transparent. The vector length is computed in size_t, so width times height is not
// multiplied as int.
Image::Image(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kTransparent)
{
    assert(width > 0 && height > 0);
}

std::size_t Image::index(int x, int y) const
{
    assert(contains(x, y));
    // Row-major: pixel (3, 2) of a 10-wide image is element 2 * 10 + 3 = 23.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
}

Color Image::pixel(int x, int y) const
{
    Color const p = m_pixels[index(x, y)];
    // Zero alpha has no colour to recover, so it reads back as transparent rather than dividing by
    // zero.
    if (p.a <= 0)
        return kTransparent;
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

void Image::setPixel(int x, int y, Color straight)
{
    m_pixels[index(x, y)] = straight.premultiplied();
}

void Image::blendPremultiplied(int x, int y, Color source)
{
    Color& destination = m_pixels[index(x, y)];
    // Source-over: the destination keeps only the share the source leaves uncovered, so a source
    // of alpha 0.25 keeps 75% of what was there.
    float const keep = 1.0f - source.a;
    destination = {source.r + destination.r * keep, source.g + destination.g * keep,
                   source.b + destination.b * keep, source.a + destination.a * keep};
}

void Image::fillWithCoverage(const Shape& shape, const Paint& paint, float softness, float opacity)
{
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Vec2 const centre {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Distance is negative inside the shape. With softness 1, a centre half a pixel inside
            // gets coverage 1, one on the edge gets 0.5, and one half a pixel outside gets 0.
            // Softness 18 stretches the same ramp over 18 pixels.
            float const coverage = clamp01(0.5f - shape.distance(centre) / softness);
            if (coverage <= 0)
                continue;
            // Paint gives straight colour, so coverage and opacity scale its alpha before it is
            // premultiplied and blended.
            Color color = paint(centre);
            color.a *= coverage * opacity;
            blendPremultiplied(x, y, color.premultiplied());
        }
    }
}

void Image::fill(const Shape& shape, const Paint& paint, float opacity)
{
    fillWithCoverage(shape, paint, 1.0f, opacity);
}

void Image::fillSoft(const Shape& shape, const Paint& paint, float softness, float opacity)
{
    assert(softness >= 1.0f);
    fillWithCoverage(shape, paint, softness, opacity);
}

void Image::fillAll(const Paint& paint)
{
    // A distance of -1 everywhere gives coverage 1.5, which is clamped to 1, at every pixel.
    fill(Shape([](Vec2) { return -1.0f; }), paint);
}

void Image::draw(const Image& source, int x, int y)
{
    // Source pixels that fall outside this image are skipped, so the source may hang over any
    // edge.
    for (int sy = 0; sy < source.m_height; ++sy)
        for (int sx = 0; sx < source.m_width; ++sx)
            if (contains(x + sx, y + sy))
                blendPremultiplied(x + sx, y + sy, source.premultipliedAt(sx, sy));
}

void Image::paste(const Image& source, int x, int y)
{
    for (int sy = 0; sy < source.m_height; ++sy)
        for (int sx = 0; sx < source.m_width; ++sx)
            if (contains(x + sx, y + sy))
                m_pixels[index(x + sx, y + sy)] = source.premultipliedAt(sx, sy);
}

Image Image::cropped(PixelRect area) const
{
    // Every read goes through index, which asserts, so the area must lie inside this image.
    Image result(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            result.m_pixels[result.index(x, y)] = premultipliedAt(area.x + x, area.y + y);
    return result;
}

Image Image::composedOver(const Image& backdrop) const
{
    assert(backdrop.width() == m_width && backdrop.height() == m_height);
    Image result = backdrop;
    result.draw(*this, 0, 0);
    return result;
}

void Image::fade(float factor)
{
    // Scaling all four premultiplied channels alike lowers opacity and leaves the straight colour
    // unchanged.
    for (Color& p : m_pixels)
        p = {p.r * factor, p.g * factor, p.b * factor, p.a * factor};
}

static std::uint8_t toByte(float value, float ditherOffset)
{
    // Rounds to nearest, with the dither offset moving the rounding point. A value of 0.5 scales
    // to 127.5 and becomes 128, but with offset -0.47 it becomes 127.
    float const scaled = std::floor(clamp01(value) * 255.0f + 0.5f + ditherOffset);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

// Thresholds of a 4 x 4 Bayer matrix, centred on zero, in units of one 8-bit step.
static float orderedDitherOffset(int x, int y)
{
    static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // Matrix values 0 to 15 map to offsets from -0.46875 to +0.46875, and the pattern repeats
    // every four pixels in each direction.
    return (static_cast<float>(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
}

std::vector<std::uint8_t> Image::toRgba8(Dither dither) const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(m_pixels.size() * 4);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            Color const c = pixel(x, y);
            std::uint8_t const alpha = toByte(c.a, 0);
            // Fully transparent pixels are written as four zero bytes, so they carry no colour.
            // Alpha itself is never dithered.
            if (alpha == 0) {
                bytes.insert(bytes.end(), {0, 0, 0, 0});
                continue;
            }
            float const offset = dither == Dither::Ordered ? orderedDitherOffset(x, y) : 0.0f;
            bytes.insert(bytes.end(), {toByte(c.r, offset), toByte(c.g, offset), toByte(c.b, offset), alpha});
        }
    }
    return bytes;
}
