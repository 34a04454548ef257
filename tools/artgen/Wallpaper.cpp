/*
 * Paints the night sky and the desktop wallpaper from fixed tables. paintNightSky lays down a
 * diagonal three-stop gradient and blends radial glows over it; the theme's loading picture reuses
 * it. makeWallpaper calls it and then draws ribbons in table order, with specks last on top.
 */
#include "Wallpaper.h"

#include "Palette.h"

#include <array>

namespace {

struct Glow {
    Vec2 centre;
    float radius;
    Color color;
    // Opacity at the glow's centre. It falls to 40 percent of this at 0.45 of the radius and to
    // zero at the radius.
    float strength;
};

// Large, faint light sources that keep the gradient from looking flat.
constexpr std::array kSkyGlows {
    Glow {{390, 40}, 230, palette::kGlowBlue, 0.42f},
    Glow {{60, 250}, 240, palette::kGlowViolet, 0.34f},
    Glow {{470, 270}, 150, palette::kGlowTeal, 0.22f},
};

// A ribbon is a soft band along a sine wave across the screen.
struct Ribbon {
    float baseline;      // row of the wave's centre line at x = 0
    float rise;          // rows the centre line climbs from left to right
    float amplitude;
    float wavelength;
    float phase;         // radians
    // Rows above and below the centre line that count as inside.
    float halfWidth;
    float softness;
    Color color;
    float strength;
};

constexpr std::array kRibbons {
    Ribbon {188, -70, 22, 520, 0.6f, 16, 26, palette::kGlowTeal, 0.16f},
    Ribbon {200, -60, 26, 460, 1.4f, 5, 10, palette::kAccentLight, 0.20f},
    Ribbon {214, -82, 18, 600, 2.3f, 2, 5, kWhite, 0.22f},
    Ribbon {150, -40, 30, 700, 3.6f, 24, 40, palette::kGlowViolet, 0.14f},
};

// Out-of-focus specks of light, placed by hand so the picture never changes.
struct Speck {
    Vec2 centre;
    float radius;
    float strength;
};

constexpr std::array kSpecks {
    Speck {{318, 58}, 5, 0.10f},  Speck {{352, 94}, 3, 0.12f},  Speck {{420, 122}, 7, 0.07f},
    Speck {{268, 34}, 2, 0.16f},  Speck {{448, 78}, 4, 0.10f},  Speck {{96, 58}, 3, 0.10f},
    Speck {{150, 112}, 6, 0.06f}, Speck {{40, 140}, 2, 0.14f},  Speck {{210, 150}, 3, 0.08f},
    Speck {{388, 176}, 2, 0.16f}, Speck {{128, 28}, 2, 0.12f},  Speck {{300, 120}, 2, 0.10f},
};

Shape ribbonShape(const Ribbon& ribbon)
{
    return Shape([ribbon](Vec2 p) {
        // t runs from 0 at the left edge to 1 at the right edge of the screen. Rows grow
        // downwards, so the negative rises in the table lift each ribbon towards the right. For
        // the first ribbon at x = 0 the centre is 188 + 22·sin(0.6) ≈ 200.4.
        float const t = p.x / static_cast<float>(kScreenWidth);
        float const centre = ribbon.baseline + ribbon.rise * t +
                             ribbon.amplitude * std::sin(2 * kPi * p.x / ribbon.wavelength + ribbon.phase);
        // Distance is measured straight up or down, not across the wave, so a ribbon looks thinner
        // than twice halfWidth where the wave is steep.
        return std::abs(p.y - centre) - ribbon.halfWidth;
    });
}

}

void paintNightSky(Image& image)
{
    float const w = static_cast<float>(image.width());
    float const h = static_cast<float>(image.height());
    // The gradient axis runs from the top-left corner, 0.55 of the width across and 1.2 of the
    // height down, so the deep tone sits at the top left.
    image.fillAll(paint::linear({0, 0}, {w * 0.55f, h * 1.2f},
                                {{0, palette::kNightDeep}, {0.55f, palette::kNightBlue}, {1, palette::kNightViolet}}));
    for (const Glow& glow : kSkyGlows) {
        // The fill stays inside the glow's circle, and its radial stops reach full transparency at
        // the radius, so the circle's edge leaves no seam.
        image.fill(shape::circle(glow.centre, glow.radius),
                   paint::radial(glow.centre, glow.radius,
                                 {{0, glow.color.withAlpha(glow.strength)},
                                  {0.45f, glow.color.withAlpha(glow.strength * 0.4f)},
                                  {1, glow.color.withAlpha(0)}}));
    }
}

Image makeWallpaper()
{
    Image image(kScreenWidth, kScreenHeight);
    paintNightSky(image);
    for (const Ribbon& ribbon : kRibbons)
        image.fillSoft(ribbonShape(ribbon), paint::solid(ribbon.color), ribbon.softness, ribbon.strength);
    for (const Speck& speck : kSpecks)
        image.fillSoft(shape::circle(speck.centre, speck.radius), paint::solid(kWhite), 2.0f, speck.strength);
    return image;
}
