#pragma once

#include "Geometry.h"

#include <functional>
#include <vector>

// A shape is a signed distance field in pixels: negative inside, positive
// outside, zero on the outline. Drawing turns the distance at each pixel
// centre into coverage, which anti-aliases every edge the same way.
class Shape {
public:
    using Distance = std::function<float(Vec2)>;

    explicit Shape(Distance distance) : m_distance(std::move(distance)) { }

    float distance(Vec2 point) const { return m_distance(point); }

    Shape operator|(const Shape& other) const;   // union
    Shape operator&(const Shape& other) const;   // intersection
    Shape operator-(const Shape& other) const;   // this without other

    // The outline as a band of the given width centred on the edge.
    Shape outline(float width) const;
    // Grown outwards (positive) or shrunk inwards (negative) by `amount`.
    Shape offset(float amount) const;
    Shape translated(Vec2 by) const;
    // Drawn at `scale` pixels per unit with the unit origin at `origin`, so
    // pictograms can be designed once on a grid and drawn at any size.
    Shape placed(Vec2 origin, float scale) const;

private:
    Distance m_distance;
};

namespace shape {

Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, float radiusX, float radiusY);
Shape rectangle(Rect rect);
Shape roundedRect(Rect rect, float radius);
// A stroke from a to b with round caps.
Shape segment(Vec2 a, Vec2 b, float width);
// Connected strokes with round joins.
Shape polyline(const std::vector<Vec2>& points, float width);
// A filled polygon (even-odd rule).
Shape polygon(const std::vector<Vec2>& points);
// A stroke along a circle from `startRadians`, clockwise on screen, over `sweepRadians`.
Shape arc(Vec2 centre, float radius, float startRadians, float sweepRadians, float width);
// Everything on the side of the line through `point` that `normal` points to.
Shape halfPlane(Vec2 point, Vec2 normal);

}
