/*
 * Builds signed distance fields by composing closures. Each operation copies its operand shapes by
 * value and evaluates them at every point it is asked about, so a combined shape does not depend
 * on its sources living on. Booleans take the min or max of distances, which keeps inside and
 * outside right but can misstate the distance away from the edge. Primitives compute their
 * distance directly.
 */
#include "Shape.h"

#include <cassert>
#include <limits>

Shape Shape::operator|(const Shape& other) const
{
    return Shape([a = *this, b = other](Vec2 p) { return std::min(a.distance(p), b.distance(p)); });
}

Shape Shape::operator&(const Shape& other) const
{
    return Shape([a = *this, b = other](Vec2 p) { return std::max(a.distance(p), b.distance(p)); });
}

Shape Shape::operator-(const Shape& other) const
{
    // Subtraction intersects this shape with the other's inverse, because negating a distance
    // swaps its inside and outside.
    return Shape([a = *this, b = other](Vec2 p) { return std::max(a.distance(p), -b.distance(p)); });
}

Shape Shape::outline(float width) const
{
    // abs makes both sides of the edge positive, and subtracting half the width leaves a band.
    // With width 2, a point 0.5 inside the shape becomes -0.5, which lies inside the band.
    return Shape([s = *this, half = width / 2](Vec2 p) { return std::abs(s.distance(p)) - half; });
}

Shape Shape::offset(float amount) const
{
    return Shape([s = *this, amount](Vec2 p) { return s.distance(p) - amount; });
}

Shape Shape::translated(Vec2 by) const
{
    return Shape([s = *this, by](Vec2 p) { return s.distance(p - by); });
}

Shape Shape::placed(Vec2 origin, float scale) const
{
    // The point is mapped into unit space and the distance is scaled back to pixels. With origin
    // (10,10) and scale 4, a unit circle at 0 gives distance 0 at pixel (14,10).
    return Shape([s = *this, origin, scale](Vec2 p) { return s.distance((p - origin) / scale) * scale; });
}

namespace shape {

Shape circle(Vec2 centre, float radius)
{
    return Shape([centre, radius](Vec2 p) { return length(p - centre) - radius; });
}

Shape ellipse(Vec2 centre, float radiusX, float radiusY)
{
    // Scaling a circle's distance by the smaller radius is exact on the axes
    // and close enough elsewhere for the gentle ellipses drawn here.
    float const smaller = std::min(radiusX, radiusY);
    return Shape([centre, radiusX, radiusY, smaller](Vec2 p) {
        Vec2 const q {(p.x - centre.x) / radiusX, (p.y - centre.y) / radiusY};
        return (length(q) - 1.0f) * smaller;
    });
}

Shape rectangle(Rect rect)
{
    return roundedRect(rect, 0);
}

Shape roundedRect(Rect rect, float radius)
{
    Vec2 const centre = rect.centre();
    Vec2 const half {rect.width / 2, rect.height / 2};
    return Shape([centre, half, radius](Vec2 p) {
        // abs folds the point into one quadrant, and q is its offset from the box shrunk by
        // radius. The outside part measures past the corner, and the min term gives the negative
        // depth of points inside. For a 10x10 box at the origin with radius 0, the centre gives q
        // (-5,-5) and distance -5.
        Vec2 const q {std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
        Vec2 const outside {std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    });
}

static float distanceToSegment(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 const ab = b - a;
    float const lengthSquared = dot(ab, ab);
    // t projects p onto the segment and is clamped to its ends, which rounds the caps. A
    // zero-length segment measures to a.
    float const t = lengthSquared > 0 ? clamp01(dot(p - a, ab) / lengthSquared) : 0.0f;
    return length(p - (a + ab * t));
}

Shape segment(Vec2 a, Vec2 b, float width)
{
    return Shape([a, b, half = width / 2](Vec2 p) { return distanceToSegment(p, a, b) - half; });
}

Shape polyline(const std::vector<Vec2>& points, float width)
{
    assert(points.size() >= 2);
    return Shape([points, half = width / 2](Vec2 p) {
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, distanceToSegment(p, points[i - 1], points[i]));
        return nearest - half;
    });
}

Shape polygon(const std::vector<Vec2>& points)
{
    assert(points.size() >= 3);
    return Shape([points](Vec2 p) {
        float nearest = std::numeric_limits<float>::max();
        bool inside = false;
        // j trails i by one vertex and starts at the last, so the closing edge is also visited.
        // Each edge crossed by a ray going right from p flips inside. The crosses test holds only
        // when the edge spans p.y, so b.y - a.y is never zero in the division.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            Vec2 const a = points[i];
            Vec2 const b = points[j];
            nearest = std::min(nearest, distanceToSegment(p, a, b));
            bool const crosses = (a.y > p.y) != (b.y > p.y);
            if (crosses && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    });
}

Shape arc(Vec2 centre, float radius, float startRadians, float sweepRadians, float width)
{
    Vec2 const start = polar(centre, radius, startRadians);
    Vec2 const end = polar(centre, radius, startRadians + sweepRadians);
    return Shape([=, half = width / 2](Vec2 p) {
        Vec2 const q = p - centre;
        float along = std::atan2(q.y, q.x) - startRadians;
        // along is wrapped into [0, 2π), so a point counts as on the arc whenever it lies within
        // the sweep past the start, whatever atan2's range. Beyond the sweep the distance is to
        // the nearer end point, which gives round caps.
        along -= std::floor(along / (2 * kPi)) * (2 * kPi);
        if (along <= sweepRadians)
            return std::abs(length(q) - radius) - half;
        return std::min(length(p - start), length(p - end)) - half;
    });
}

Shape halfPlane(Vec2 point, Vec2 normal)
{
    // The normal is scaled to unit length so the distance is in pixels; points on the side it
    // faces get negative distances.
    Vec2 const unit = normal / length(normal);
    return Shape([point, unit](Vec2 p) { return -dot(p - point, unit); });
}

}
