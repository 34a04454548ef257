#include "Brand.h"

#include "Palette.h"

#include <vector>

namespace {

// The tile's corner radius and the Z's stroke, as fractions of the tile size.
constexpr float kMarkCornerRadius = 0.27f;
constexpr float kMarkStroke = 0.14f;
constexpr float kMarkInset = 0.29f;

// The wordmark's letters, designed with an x-height of 1 and the baseline at
// y = 1. Each letter is a list of strokes; arcs are stored as polylines.
constexpr float kLetterGap = 0.34f;
constexpr float kWordStroke = 0.17f;
constexpr int kArcSteps = 24;

struct Letter {
    float width;
    std::vector<std::vector<Vec2>> strokes;
};

std::vector<Vec2> arcPoints(Vec2 centre, float radius, float startDegrees, float sweepDegrees)
{
    std::vector<Vec2> points;
    for (int i = 0; i <= kArcSteps; ++i) {
        float const t = static_cast<float>(i) / kArcSteps;
        points.push_back(polar(centre, radius, degrees(startDegrees + sweepDegrees * t)));
    }
    return points;
}

std::vector<Letter> zorvelLetters()
{
    Letter const z {0.74f, {{{0, 0}, {0.74f, 0}, {0, 1}, {0.74f, 1}}}};
    Letter const o {1.0f, {arcPoints({0.5f, 0.5f}, 0.5f, 0, 360)}};
    std::vector<Vec2> shoulder = arcPoints({0.55f, 0.6f}, 0.55f, 180, 82);
    Letter const r {0.5f, {{{0, 0}, {0, 1}}, shoulder}};
    Letter const v {0.86f, {{{0, 0}, {0.43f, 1}, {0.86f, 0}}}};
    std::vector<Vec2> bowl = arcPoints({0.5f, 0.5f}, 0.5f, 0, -315);
    Letter const e {1.0f, {{{0, 0.5f}, {1, 0.5f}}, bowl}};
    Letter const l {0.0f, {{{0, -0.5f}, {0, 1}}}};
    return {z, o, r, v, e, l};
}

}

void drawBrandMark(Image& image, Rect box)
{
    float const size = box.width;
    Shape const tile = shape::roundedRect(box, size * kMarkCornerRadius);
    image.fill(tile, paint::linear({box.x, box.y}, {box.right(), box.bottom()}, palette::kAccent,
                                   palette::kAccentViolet));
    // A faint light rim along the top makes the tile read as raised.
    image.fill(tile.outline(1.0f) & shape::halfPlane(box.centre(), {0, -1}), paint::solid(kWhite), 0.25f);

    float const inset = size * kMarkInset;
    Vec2 const topLeft {box.x + inset, box.y + inset};
    Vec2 const bottomRight {box.right() - inset, box.bottom() - inset};
    image.fill(shape::polyline({topLeft, {bottomRight.x, topLeft.y}, {topLeft.x, bottomRight.y}, bottomRight},
                               size * kMarkStroke),
               paint::solid(kWhite));
}

float wordmarkWidth(float xHeight)
{
    float width = 0;
    for (const Letter& letter : zorvelLetters())
        width += (letter.width + kLetterGap) * xHeight;
    return width - kLetterGap * xHeight;
}

float drawWordmark(Image& image, Vec2 origin, float xHeight, Color color)
{
    // Strokes are centred on the letter outlines, so the drawing starts half a
    // stroke in and the x-height is measured between stroke centres.
    Vec2 const top {origin.x + kWordStroke * xHeight / 2, origin.y - xHeight};
    float pen = 0;
    for (const Letter& letter : zorvelLetters()) {
        for (const std::vector<Vec2>& stroke : letter.strokes) {
            Shape const glyph = shape::polyline(stroke, kWordStroke);
            image.fill(glyph.placed({top.x + pen, top.y}, xHeight), paint::solid(color));
        }
        pen += (letter.width + kLetterGap) * xHeight;
    }
    return wordmarkWidth(xHeight);
}
