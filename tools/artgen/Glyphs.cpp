/*
 * Defines the glyph shapes drawn inside icons, each on a design grid centred on (12, 12) with
 * coordinates roughly between 2 and 22. Every glyph is built from shape primitives joined by |
 * (union), - (difference) and & (intersection), with most strokes kStroke wide and some thickened.
 * Several glyphs are halves that callers combine or paint separately: the clock face and hands,
 * the folder back and front, the padlock shackle and body, the exit door and arrow, and the
 * picture frame, mountains and sun.
 */
#include "Glyphs.h"

#include <vector>

namespace glyph {

namespace {

constexpr float kStroke = 2.0f;
constexpr Vec2 kCentre {12, 12};

}

Shape star()
{
    constexpr int kPoints = 5;
    constexpr float kOuter = 10.0f;
    constexpr float kInner = 4.3f;
    std::vector<Vec2> corners;
    // Ten corners 36 degrees apart alternate between the outer radius 10 and the inner radius 4.3;
    // the first, at -90 degrees, points straight up because y grows downwards.
    for (int i = 0; i < kPoints * 2; ++i) {
        float const radius = i % 2 == 0 ? kOuter : kInner;
        corners.push_back(polar({12, 12.8f}, radius, degrees(-90.0f + 36.0f * static_cast<float>(i))));
    }
    // The positive offset grows the whole star by 0.6.
    return shape::polygon(corners).offset(0.6f);
}

Shape appGrid()
{
    // Four 8 x 8 tiles with a 3-unit margin and a 2-unit gap: columns 3 to 11 and 13 to 21.
    Shape tiles = shape::roundedRect({3, 3, 8, 8}, 2);
    tiles = tiles | shape::roundedRect({13, 3, 8, 8}, 2);
    tiles = tiles | shape::roundedRect({3, 13, 8, 8}, 2);
    return tiles | shape::roundedRect({13, 13, 8, 8}, 2);
}

Shape clockFace()
{
    return shape::circle(kCentre, 9).outline(kStroke);
}

Shape clockHands()
{
    // From twelve o'clock down to the centre, then towards the lower right.
    return shape::polyline({{12, 6.5f}, {12, 12}, {16, 14.5f}}, kStroke);
}

Shape document()
{
    // Traces the page with its corner cut off, returns to (14, 3) and then draws the fold down to
    // (14, 7) and across to (18, 7).
    Shape const sheet = shape::polyline({{14, 3}, {6, 3}, {6, 21}, {18, 21}, {18, 7}, {14, 3}, {14, 7}, {18, 7}}, kStroke);
    return sheet | shape::segment({9, 12}, {15, 12}, kStroke) | shape::segment({9, 16}, {15, 16}, kStroke);
}

Shape power()
{
    // An open ring with a bar through its gap, the usual sign for power.
    Shape const ring = shape::arc(kCentre, 8, degrees(-55), degrees(290), kStroke + 0.4f);
    // The arc runs from -55 to 235 (-125) degrees, leaving a 70-degree gap centred at the top for
    // the bar.
    return ring | shape::segment({12, 2.5f}, {12, 11}, kStroke + 0.4f);
}

Shape moon()
{
    // Removing a circle shifted up and to the right leaves a crescent.
    return shape::circle({12, 12}, 9) - shape::circle({17, 8}, 7.5f);
}

Shape person()
{
    Shape const head = shape::circle({12, 8}, 4.2f);
    // The half-plane cuts the ellipse flat at y 20.5.
    Shape const shoulders = shape::ellipse({12, 21}, 8, 7) & shape::halfPlane({0, 20.5f}, {0, -1});
    return head | shoulders;
}

Shape padlockShackle()
{
    // Sweeping 180 degrees from 180 passes through 270, the top on screen. The legs reach y 12,
    // one unit into the body, which starts at y 11.
    return shape::arc({12, 8.5f}, 4.2f, degrees(180), degrees(180), kStroke + 0.3f) |
           shape::segment({7.8f, 8.5f}, {7.8f, 12}, kStroke + 0.3f) | shape::segment({16.2f, 8.5f}, {16.2f, 12}, kStroke + 0.3f);
}

Shape padlockBody()
{
    return shape::roundedRect({5, 11, 14, 10}, 2);
}

Shape exitDoor()
{
    // The outline stays open on the right between y 5 and 19, where exitArrow's shaft passes at y
    // 12.
    return shape::polyline({{13, 5}, {13, 3}, {4, 3}, {4, 21}, {13, 21}, {13, 19}}, kStroke);
}

Shape exitArrow()
{
    Shape const shaft = shape::segment({9, 12}, {20, 12}, kStroke);
    Shape const head = shape::polyline({{16.5f, 8.5f}, {20, 12}, {16.5f, 15.5f}}, kStroke);
    return shaft | head;
}

Shape arrowRight()
{
    Shape const shaft = shape::segment({5, 12}, {18, 12}, kStroke + 0.5f);
    Shape const head = shape::polyline({{12.5f, 6.5f}, {18.5f, 12}, {12.5f, 17.5f}}, kStroke + 0.5f);
    return shaft | head;
}

Shape folderBack()
{
    Shape const tab = shape::roundedRect({2, 4, 9, 6}, 1.5f);
    return tab | shape::roundedRect({2, 6, 20, 15}, 2);
}

Shape folderFront()
{
    // Lower than folderBack, starting at y 9, so the back's tab and top still show above it.
    return shape::roundedRect({2, 9, 20, 12}, 2);
}

Shape prompt()
{
    Shape const chevron = shape::polyline({{4.5f, 6.5f}, {10, 12}, {4.5f, 17.5f}}, kStroke + 0.6f);
    return chevron | shape::segment({12.5f, 18}, {19.5f, 18}, kStroke + 0.6f);
}

Shape gear()
{
    constexpr int kTeeth = 8;
    // Eight teeth 45 degrees apart, each a 3.4-wide segment from radius 6 to 8.6 over a disc of
    // radius 6.8, with a hole of radius 2.8.
    Shape teeth = shape::circle(kCentre, 6.8f);
    for (int i = 0; i < kTeeth; ++i) {
        float const angle = degrees(360.0f / kTeeth * static_cast<float>(i));
        teeth = teeth | shape::segment(polar(kCentre, 6, angle), polar(kCentre, 8.6f, angle), 3.4f);
    }
    return teeth - shape::circle(kCentre, 2.8f);
}

Shape musicNote()
{
    // Each stem sits 2.7 right of its head's centre, inside the head's 3.2 half-width, and the
    // beam joins their tops.
    Shape const heads = shape::ellipse({7.5f, 18}, 3.2f, 2.6f) | shape::ellipse({16.5f, 16}, 3.2f, 2.6f);
    Shape const stems = shape::segment({10.2f, 18}, {10.2f, 6}, kStroke) | shape::segment({19.2f, 16}, {19.2f, 4}, kStroke);
    Shape const beam = shape::polygon({{9.2f, 5}, {20.2f, 3}, {20.2f, 7}, {9.2f, 9}});
    return heads | stems | beam;
}

Shape pictureFrame()
{
    return shape::roundedRect({3, 5, 18, 14}, 2).outline(kStroke);
}

Shape mountains()
{
    Shape const range = shape::polygon({{4, 18}, {10, 11}, {13.5f, 14.5f}, {16, 12}, {20, 18}});
    // Clipped to the same rounded rectangle as pictureFrame, so the peaks stay inside the frame.
    return range & shape::roundedRect({3, 5, 18, 14}, 2);
}

Shape sun()
{
    return shape::circle({15.5f, 9}, 2);
}

Shape sunWithRays()
{
    constexpr int kRays = 8;
    Shape rays = shape::circle(kCentre, 4.2f);
    for (int i = 0; i < kRays; ++i) {
        float const angle = degrees(360.0f / kRays * static_cast<float>(i));
        rays = rays | shape::segment(polar(kCentre, 7, angle), polar(kCentre, 9.5f, angle), kStroke);
    }
    return rays;
}

Shape calculatorKeys()
{
    // A display bar from x 6 to 18 and y 4 to 8, then 3 x 3 keys of 3 x 2.6 at steps of 4.5 and
    // 3.8: columns start at 6, 10.5 and 15, and rows at 10, 13.8 and 17.6.
    Shape keys = shape::roundedRect({6, 4, 12, 4}, 1);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            keys = keys | shape::roundedRect({6.0f + 4.5f * static_cast<float>(column),
                                              10.0f + 3.8f * static_cast<float>(row), 3, 2.6f}, 0.8f);
    return keys;
}

Shape textLines()
{
    Shape lines = shape::segment({6, 7}, {18, 7}, kStroke);
    lines = lines | shape::segment({6, 11}, {18, 11}, kStroke);
    lines = lines | shape::segment({6, 15}, {14, 15}, kStroke);
    return lines | shape::segment({6, 19}, {11, 19}, kStroke);
}

}
