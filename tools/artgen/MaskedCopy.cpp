/*
 * Rewrites an image's premultiplied pixels in place so they survive a copy that keeps or drops
 * whole pixels by their alpha.
 */
#include "MaskedCopy.h"

namespace {

// The threshold byte expressed on the 0-to-1 alpha scale that Color uses.
constexpr float kThresholdAlpha = static_cast<float>(kMaskedCopyThreshold) / 255.0f;
// Below this opacity an edge pixel adds nothing visible and is left out.
constexpr float kFaintestKeptAlpha = 3.0f / 255.0f;

template<typename Rework>
void forEachPixel(Image& image, Rework rework)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            rework(image.premultipliedAt(x, y));
}

}

void makeOpaqueOrClear(Image& image)
{
    forEachPixel(image, [](Color& p) {
        // Half opacity decides. A kept pixel becomes opaque with its straight colour, so alpha 0.6
        // with red 0.3 becomes red 0.5 at alpha 1.
        if (p.a < 0.5f) {
            p = kTransparent;
            return;
        }
        p = {p.r / p.a, p.g / p.a, p.b / p.a, 1.0f};
    });
}

void matteForMaskedCopy(Image& image, Color backdrop)
{
    forEachPixel(image, [backdrop](Color& p) {
        if (p.a >= kThresholdAlpha)
            return;
        if (p.a < kFaintestKeptAlpha) {
            p = kTransparent;
            return;
        }
        // Blended over the backdrop, the pixel must still give p + backdrop * (1 - p.a).
        float const extra = kThresholdAlpha - p.a;
        p = {p.r + backdrop.r * extra, p.g + backdrop.g * extra, p.b + backdrop.b * extra, kThresholdAlpha};
    });
}

void cutToShape(Image& image, const Shape& shape)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Vec2 const centre {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // A centre exactly on the boundary, at distance zero, is kept.
            if (shape.distance(centre) > 0)
                image.premultipliedAt(x, y) = kTransparent;
        }
    }
}
