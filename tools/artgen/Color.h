#pragma once

#include "Geometry.h"

#include <cstdint>

// A colour with straight (not premultiplied) components from 0 to 1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // 0xRRGGBB as written in design tools, with an opacity from 0 to 1.
    static constexpr Color hex(std::uint32_t rgb, float alpha = 1.0f)
    {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
    }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color premultiplied() const { return {r * a, g * a, b * a, a}; }
};

inline Color mix(Color from, Color to, float t)
{
    return {mixScalar(from.r, to.r, t), mixScalar(from.g, to.g, t), mixScalar(from.b, to.b, t),
            mixScalar(from.a, to.a, t)};
}

inline constexpr Color kTransparent {0, 0, 0, 0};
inline constexpr Color kWhite {1, 1, 1, 1};
inline constexpr Color kBlack {0, 0, 0, 1};
