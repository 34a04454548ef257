/*
 * Builds the start menu's single sheet image. Each piece is drawn into its own image and pasted,
 * without blending, into a fixed region of a transparent sheet. Compile-time checks keep the
 * menu's placements consistent with each other. The background is built first and kept, because
 * the scroll track is cropped from it. The thumb, group arrow and leave icons are blended again
 * over a known colour, so they are matted against that colour; the hover row and active tab stay
 * translucent.
 */
#include "MenuSheet.h"

#include "Brand.h"
#include "Glyphs.h"
#include "MaskedCopy.h"
#include "Palette.h"

#include <array>

namespace {

// Regions of the sheet; the start menu cuts them out at these places.
constexpr int kSheetWidth = 233;
// 233 = 217 + 16 fits the background and scroll-track columns side by side, and 324 = 285 + 39
// ends at the active tab's last row.
constexpr int kSheetHeight = 324;
// None of these regions overlap, so the order of pastes in writeMenuSheet does not change the
// sheet.
constexpr PixelRect kBackgroundRegion {0, 0, 217, 222};
constexpr PixelRect kTabStripRegion {0, 222, 217, 32};
constexpr PixelRect kActiveTabRegion {0, 285, 43, 39};
constexpr PixelRect kHoverRowRegion {1, 255, 198, 30};
constexpr PixelRect kScrollTrackRegion {217, 0, 16, 150};
constexpr PixelRect kThumbPartsRegion {219, 150, 13, 38};
constexpr PixelRect kGroupArrowRegion {43, 285, 8, 10};
// Five 24-pixel icons in a row, spanning x 43 to 163 along the sheet's bottom.
constexpr int kLeaveIconCount = 5;
constexpr int kLeaveIconX = 43;
constexpr int kLeaveIconY = 300;
constexpr int kLeaveIconSize = 24;

// Where the menu draws those regions, relative to the menu's top-left corner
// (the background's). The list shows five rows of 29 pixels.
constexpr int kListTop = 33;
// 33 + 145 = 178, which writeMenuSheet checks is at or above the tab band's top row, 180.
constexpr int kListBottom = kListTop + 5 * 29;
constexpr int kScrollTrackX = 200;
constexpr int kScrollTrackY = 32;
constexpr int kTabStripY = 184;
constexpr int kActiveTabY = 181;
constexpr int kTabCount = 5;
constexpr int kTabWidth = 43;
constexpr int kFirstTabX = 1;
// The thumb's top moves between these rows of the scroll track.
constexpr int kThumbTopMin = 16;
constexpr int kThumbBottomMax = 136;

// Look.
constexpr int kHeaderHeight = 32;
// A 20-pixel square with 6 rows above and below it in the 32-row header.
constexpr Rect kHeaderMark {8, 6, 20, 20};
constexpr float kHeaderWordmarkX = 36;
constexpr float kHeaderWordmarkBaseline = 21;
constexpr float kHeaderWordmarkHeight = 9;
constexpr int kTabBandTop = 180;
constexpr float kTabIconSize = 18;
constexpr float kTabIconCentreY = 15;
constexpr float kScrollPillWidth = 7;
constexpr float kScrollGrooveOverhang = 2;
constexpr float kActiveTabRadius = 7;
constexpr float kTabIndicatorWidth = 16;
constexpr float kTabIndicatorHeight = 3;
constexpr float kHoverRowRadius = 5;

// --- Background ------------------------------------------------------------

void drawHeader(Image& menu)
{
    Rect const header {0, 0, static_cast<float>(menu.width()), kHeaderHeight};
    // A diagonal gradient from the header's top-left corner to its bottom-right corner.
    menu.fill(shape::rectangle(header), paint::linear({0, 0}, {header.width, header.height},
                                                      palette::kAccentDeep, palette::kAccentViolet));
    // Centred 10 pixels above the top edge, so only the soft lower part shows, as a glow.
    menu.fillSoft(shape::circle({175, -10}, 30), paint::solid(palette::kGlowTeal), 30, 0.35f);
    drawBrandMark(menu, kHeaderMark);
    // A faint white ring round the mark, with corner radius 20 * 0.27 = 5.4.
    menu.fill(shape::roundedRect(kHeaderMark, kHeaderMark.width * 0.27f).outline(1), paint::solid(kWhite), 0.35f);
    drawWordmark(menu, {kHeaderWordmarkX, kHeaderWordmarkBaseline}, kHeaderWordmarkHeight, kWhite);
}

void drawTabBand(Image& menu)
{
    float const width = static_cast<float>(menu.width());
    float const top = static_cast<float>(kTabBandTop);
    // Covers rows 180 to 221, the last 42 rows of the 222-row background.
    menu.fill(shape::rectangle({0, top, width, static_cast<float>(menu.height()) - top}),
              paint::solid(palette::kSurfaceSunken));
    menu.fill(shape::rectangle({0, top, width, 1}), paint::solid(palette::kSurfaceLine));
}

// The background is drawn opaque: the list surface, whose rows are drawn
// with black text, is blended over the light middle.
Image makeBackground()
{
    Image menu(kBackgroundRegion.width, kBackgroundRegion.height);
    menu.fillAll(paint::solid(palette::kSurface));
    drawHeader(menu);
    drawTabBand(menu);
    float const width = static_cast<float>(menu.width());
    float const height = static_cast<float>(menu.height());
    // The edge lines come last so they lie over the header and the tab band.
    menu.fill(shape::rectangle({width - 1, 0, 1, height}), paint::solid(palette::kChromeOutline));
    menu.fill(shape::rectangle({0, 0, width, 1}), paint::solid(palette::kChromeOutline));
    return menu;
}

// --- Scroll bar ------------------------------------------------------------

Rect scrollPill(float top, float height)
{
    float const trackWidth = static_cast<float>(kScrollTrackRegion.width);
    // Centres the pill in the 16-wide track: x = (16 - 7) / 2 = 4.5.
    return {(trackWidth - kScrollPillWidth) / 2, top, kScrollPillWidth, height};
}

// The track is drawn opaque over the background, so it starts from the
// background pixels it covers and adds a groove the thumb slides in.
Image makeScrollTrack(const Image& background)
{
    // Cropped at the track's place in the menu, (200, 32), so the opaque track shows exactly the
    // background it covers.
    Image track = background.cropped({kScrollTrackX, kScrollTrackY, kScrollTrackRegion.width, kScrollTrackRegion.height});
    // The groove runs from row 14 to row 138, 124 rows, which is two rows past each end of the
    // thumb's travel.
    float const top = kThumbTopMin - kScrollGrooveOverhang;
    float const bottom = kThumbBottomMax + kScrollGrooveOverhang;
    Rect const groove = scrollPill(top, bottom - top);
    track.fill(shape::roundedRect(groove, groove.width / 2), paint::solid(palette::kSurfaceLine));
    return track;
}

// The thumb is cut from these parts: rows 0-2 its top, row 3 its middle
// (repeated), rows 35-37 its bottom. The pill is as wide as the groove and
// its ends are round within those three rows.
Image makeThumbParts()
{
    Image parts(kThumbPartsRegion.width, kThumbPartsRegion.height);
    float const thumbWidth = static_cast<float>(kThumbPartsRegion.width);
    // Centred at x = (13 - 7) / 2 = 3 and as tall as the whole image.
    Rect const pill {(thumbWidth - kScrollPillWidth) / 2, 0, kScrollPillWidth, static_cast<float>(parts.height())};
    parts.fill(shape::roundedRect(pill, kScrollPillWidth / 2), paint::solid(palette::kAccent));
    // Matted against the groove colour, which is what the thumb sits on.
    matteForMaskedCopy(parts, palette::kSurfaceLine);
    return parts;
}

// --- Highlights and tabs ---------------------------------------------------

// Blended over the hovered row, text included, so it stays translucent.
Image makeHoverRow()
{
    Image row(kHoverRowRegion.width, kHoverRowRegion.height);
    Rect const plate = Rect {0, 0, static_cast<float>(row.width()), static_cast<float>(row.height())}.inset(0.5f);
    Shape const shape = shape::roundedRect(plate, kHoverRowRadius);
    // A 16% fill with a 50% rim, so the row underneath still shows through.
    row.fill(shape, paint::solid(palette::kAccent), 0.16f);
    row.fill(shape.outline(1), paint::solid(palette::kAccent), 0.5f);
    return row;
}

// The raised card behind the current tab; the tab strip is blended over it.
Image makeActiveTab()
{
    Image tab(kActiveTabRegion.width, kActiveTabRegion.height);
    // The plate spans x 1.5 to 41.5 and y 1.5 to 36.5. This leaves 2.5 rows below for the shadow,
    // which is shifted down 1 and softened over 2.5 pixels.
    Rect const plate {1.5f, 1.5f, static_cast<float>(tab.width()) - 3.0f, static_cast<float>(tab.height()) - 4.0f};
    Shape const shape = shape::roundedRect(plate, kActiveTabRadius);
    tab.fillSoft(shape.translated({0, 1}), paint::solid(palette::kInk), 2.5f, 0.18f);
    tab.fill(shape, paint::solid(kWhite));
    tab.fill(shape.outline(1), paint::solid(palette::kSurfaceLine));
    // A 16-by-3 bar centred on the plate, on rows 31 to 34.
    Rect const indicator {plate.centre().x - kTabIndicatorWidth / 2, plate.bottom() - kTabIndicatorHeight - 2.5f,
                          kTabIndicatorWidth, kTabIndicatorHeight};
    tab.fill(shape::roundedRect(indicator, kTabIndicatorHeight / 2), paint::solid(palette::kAccent));
    return tab;
}

// A glyph builder plus a flag that picks muted ink for tabs with content and faint ink for tabs
// without.
struct TabIcon {
    Shape (*glyph)();
    bool hasContent;
};

// Joins the two clock parts into one shape so it fits the glyph function-pointer field.
Shape clockGlyph() { return glyph::clockFace() | glyph::clockHands(); }

// Favourites, application groups, two tabs without content (drawn faint), leave.
constexpr std::array<TabIcon, kTabCount> kTabIcons {{
    {glyph::star, true},
    {glyph::appGrid, true},
    {glyph::document, false},
    {clockGlyph, false},
    {glyph::power, true},
}};

Image makeTabStrip()
{
    Image strip(kTabStripRegion.width, kTabStripRegion.height);
    float const scale = kTabIconSize / glyph::kGrid;
    for (int t = 0; t < kTabCount; ++t) {
        // Tab t is centred at 1 + 43t + 21.5: 22.5 for the first tab, 194.5 for the fifth.
        float const centreX = static_cast<float>(kFirstTabX + kTabWidth * t) + kTabWidth / 2.0f;
        Vec2 const origin {centreX - kTabIconSize / 2, kTabIconCentreY - kTabIconSize / 2};
        Color const color = kTabIcons[t].hasContent ? palette::kInkMuted : palette::kInkFaint;
        // Each glyph is scaled by 18 / 24 = 0.75 onto the transparent strip.
        strip.fill(kTabIcons[t].glyph().placed(origin, scale), paint::solid(color));
    }
    return strip;
}

// --- List art --------------------------------------------------------------

Image makeGroupArrow()
{
    Image arrow(kGroupArrowRegion.width, kGroupArrowRegion.height);
    // A right-pointing chevron stroked 1.7 wide inside the 8-by-10 region.
    arrow.fill(shape::polyline({{2.5f, 1.5f}, {6, 5}, {2.5f, 8.5f}}, 1.7f), paint::solid(palette::kInkMuted));
    matteForMaskedCopy(arrow, palette::kSurface);
    return arrow;
}

// The gradient's two end colours and the glyph drawn on the disc.
struct LeaveIcon {
    Color top;
    Color bottom;
    Shape (*glyph)();
};

Shape exitGlyph() { return glyph::exitDoor() | glyph::exitArrow(); }

// In list order: stay logged in, suspend, stay awake, standby, exit.
const std::array<LeaveIcon, kLeaveIconCount>& leaveIcons()
{
    // Built once, on the first call, and shared by every iteration of the loop in writeMenuSheet.
    static const std::array<LeaveIcon, kLeaveIconCount> icons {{
        {Color::hex(0x4FD08E), Color::hex(0x23A06A), glyph::person},
        {palette::kAccentViolet, Color::hex(0x4B2FB8), glyph::moon},
        {Color::hex(0xFFC457), Color::hex(0xF0962A), glyph::sunWithRays},
        {palette::kAccent, palette::kAccentDeep, glyph::power},
        {Color::hex(0xF0676B), palette::kDangerDeep, exitGlyph},
    }};
    return icons;
}

Image makeLeaveIcon(const LeaveIcon& look)
{
    // A radius of 11 in the 24-pixel square leaves one pixel on each side for the shadow. The
    // glyph is scaled by 14 / 24.
    constexpr float kDiscRadius = 11;
    constexpr float kGlyphSize = 14;
    Image icon(kLeaveIconSize, kLeaveIconSize);
    Vec2 const centre {kLeaveIconSize / 2.0f, kLeaveIconSize / 2.0f};
    Shape const disc = shape::circle(centre, kDiscRadius);
    icon.fillSoft(disc.translated({0, 1}), paint::solid(palette::kInk), 2, 0.22f);
    // The gradient runs along the disc's bounding diagonal, from (1, 1) to (23, 23).
    icon.fill(disc, paint::linear(centre - Vec2 {kDiscRadius, kDiscRadius}, centre + Vec2 {kDiscRadius, kDiscRadius},
                                  look.top, look.bottom));
    Vec2 const origin = centre - Vec2 {kGlyphSize / 2, kGlyphSize / 2};
    icon.fill(look.glyph().placed(origin, kGlyphSize / glyph::kGrid), paint::solid(kWhite));
    // Matted against the menu surface colour.
    matteForMaskedCopy(icon, palette::kSurface);
    return icon;
}

}

void writeMenuSheet(OutputTree& tree, const std::string& path)
{
    // With the current values: 178 <= 180, 180 <= 181 <= 184, and 32 + 150 = 182 <= 222.
    static_assert(kListBottom <= kTabBandTop, "the tab band must start below the list");
    static_assert(kTabBandTop <= kActiveTabY && kActiveTabY <= kTabStripY,
                  "the active tab lies on the tab band, under the strip's icons");
    static_assert(kScrollTrackY + kScrollTrackRegion.height <= kBackgroundRegion.height);
    // Starts transparent, so pixels outside every region stay clear.
    Image sheet(kSheetWidth, kSheetHeight);
    // Kept in a variable because makeScrollTrack crops its pixels from it.
    Image const background = makeBackground();
    sheet.paste(background, kBackgroundRegion.x, kBackgroundRegion.y);
    sheet.paste(makeTabStrip(), kTabStripRegion.x, kTabStripRegion.y);
    sheet.paste(makeActiveTab(), kActiveTabRegion.x, kActiveTabRegion.y);
    sheet.paste(makeHoverRow(), kHoverRowRegion.x, kHoverRowRegion.y);
    sheet.paste(makeScrollTrack(background), kScrollTrackRegion.x, kScrollTrackRegion.y);
    sheet.paste(makeThumbParts(), kThumbPartsRegion.x, kThumbPartsRegion.y);
    sheet.paste(makeGroupArrow(), kGroupArrowRegion.x, kGroupArrowRegion.y);
    for (int i = 0; i < kLeaveIconCount; ++i)
        sheet.paste(makeLeaveIcon(leaveIcons()[static_cast<std::size_t>(i)]), kLeaveIconX + kLeaveIconSize * i, kLeaveIconY);
    tree.writePng(path, sheet);
}
