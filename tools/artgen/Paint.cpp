/*
 * Builds each paint as a closure over its parameters. Gradients reduce a point to one position,
 * either along a line or out from a centre, and look that position up in their stops.
 */
#include "Paint.h"

#include <cassert>

namespace paint {

static Color colorAt(const std::vector<ColorStop>& stops, float position)
{
    if (position <= stops.front().position)
        return stops.front().color;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        ColorStop const& before = stops[i - 1];
        ColorStop const& after = stops[i];
        // Stops must be in ascending order. Two stops at the same position give a hard step
        // instead of a division by zero.
        if (position <= after.position) {
            float const span = after.position - before.position;
            return mix(before.color, after.color, span > 0 ? (position - before.position) / span : 1.0f);
        }
    }
    return stops.back().color;
}

Paint solid(Color color)
{
    return [color](Vec2) { return color; };
}

Paint linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops)
{
    assert(!stops.empty());
    Vec2 const direction = to - from;
    float const lengthSquared = dot(direction, direction);
    return [from, direction, lengthSquared, stops = std::move(stops)](Vec2 p) {
        // Projecting onto the direction and dividing by its squared length gives 0 at from and 1
        // at to. For example, from (0,0) to (10,0), the point (5,3) gives 0.5.
        return colorAt(stops, dot(p - from, direction) / lengthSquared);
    };
}

Paint linear(Vec2 from, Vec2 to, Color start, Color end)
{
    return linear(from, to, {{0, start}, {1, end}});
}

Paint vertical(float top, float bottom, Color start, Color end)
{
    return linear({0, top}, {0, bottom}, start, end);
}

Paint radial(Vec2 centre, float radius, std::vector<ColorStop> stops)
{
    assert(!stops.empty());
    return [centre, radius, stops = std::move(stops)](Vec2 p) {
        // The position is 0 at the centre and 1 at the radius; from there outwards the last stop's
        // colour holds.
        return colorAt(stops, length(p - centre) / radius);
    };
}

}
