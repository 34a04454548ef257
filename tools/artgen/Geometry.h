#pragma once

#include <algorithm>
#include <cmath>

// Continuous drawing coordinates: pixel (x, y) covers [x, x+1) x [y, y+1), so
// its centre is (x + 0.5, y + 0.5). A one-pixel line lies on half coordinates.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
};

constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 v) { return std::sqrt(dot(v, v)); }

// Point at `radians` on a circle; angles grow clockwise on screen (y points down).
inline Vec2 polar(Vec2 centre, float radius, float radians)
{
    return {centre.x + radius * std::cos(radians), centre.y + radius * std::sin(radians)};
}

constexpr float kPi = 3.14159265358979f;
constexpr float degrees(float value) { return value * kPi / 180.0f; }

// A rectangle in drawing coordinates; for whole pixels, the pixel edges.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Vec2 centre() const { return {x + width / 2, y + height / 2}; }
    constexpr float right() const { return x + width; }
    constexpr float bottom() const { return y + height; }
    constexpr Rect inset(float amount) const
    {
        return {x + amount, y + amount, width - 2 * amount, height - 2 * amount};
    }
    constexpr Rect translated(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
};

// A rectangle of whole pixels, for cropping and pasting.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr Rect toRect() const
    {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                static_cast<float>(height)};
    }
};

inline float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }
inline float mixScalar(float a, float b, float t) { return a + (b - a) * t; }
