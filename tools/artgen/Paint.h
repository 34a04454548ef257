#pragma once

#include "Color.h"

#include <functional>
#include <vector>

// What fills a shape: a colour for every point.
using Paint = std::function<Color(Vec2)>;

struct ColorStop {
    float position = 0;   // 0 at the gradient's start, 1 at its end
    Color color;
};

namespace paint {

Paint solid(Color color);
// A gradient along the line from `from` to `to`, flat beyond both ends.
Paint linear(Vec2 from, Vec2 to, std::vector<ColorStop> stops);
Paint linear(Vec2 from, Vec2 to, Color start, Color end);
// Top-to-bottom gradient over the rows `top` to `bottom`.
Paint vertical(float top, float bottom, Color start, Color end);
// A gradient from `centre` outwards to `radius`.
Paint radial(Vec2 centre, float radius, std::vector<ColorStop> stops);

}
