/*
 * Draws the 24 x 24 start-menu icons and writes them as PNG files through OutputTree.
 * writeAppIcons makes the amber folder first, then one tile per entry of tileIcons, in array
 * order. Each tile is built in layers: a soft shadow, a rounded square with a diagonal gradient
 * from its top colour to its bottom colour, a faint white rim, and the entry's white glyph scaled
 * into the middle. Both kinds of icon call matteForMaskedCopy last, after every fill, so the matte
 * sees the finished pixels.
 */
#include "AppIcons.h"

#include "Glyphs.h"
#include "MaskedCopy.h"
#include "Palette.h"

#include <array>

namespace {

constexpr int kIconSize = 24;
// Leaves a one-pixel margin on every side of the 24-pixel canvas, which the shadow, shifted down 1
// and softened by 2, spreads into.
constexpr Rect kTile {1, 1, 22, 22};
constexpr float kTileRadius = 5.5f;
constexpr float kTileGlyphSize = 15;
constexpr Vec2 kShadowOffset {0, 1};
constexpr float kShadowOpacity = 0.22f;

// The icons are masked-copied into the start menu's lists, which are then
// blended over the menu's light surface: their soft edges are prepared for that.
constexpr Color kListBackdrop = palette::kSurface;

struct TileIcon {
    const char* file;
    Color top;
    Color bottom;
    // A function rather than a Shape, so each glyph is built only when makeTileIcon calls it.
    Shape (*glyph)();
};

Shape pictureGlyph() { return glyph::pictureFrame() | glyph::mountains() | glyph::sun(); }
Shape clockGlyph() { return glyph::clockFace() | glyph::clockHands(); }
// Cuts a 1.6-wide outline of the front out of the back, so the front reads as a separate flap
// inside a single white shape.
Shape filesGlyph() { return glyph::folderBack() - glyph::folderFront().outline(1.6f); }

const std::array<TileIcon, 8>& tileIcons()
{
    // Built on the first call and kept; this order is the order in which the files are written.
    static const std::array<TileIcon, 8> icons {{
        {"terminal24.png", Color::hex(0x3A4762), Color::hex(0x1A2132), glyph::prompt},
        {"files24.png", palette::kAccent, palette::kAccentDeep, filesGlyph},
        {"editor24.png", Color::hex(0xF7B84A), Color::hex(0xE5861C), glyph::textLines},
        {"viewer24.png", Color::hex(0x36CFC4), Color::hex(0x1A8FA6), pictureGlyph},
        {"music24.png", Color::hex(0xF2679A), Color::hex(0xC13C86), glyph::musicNote},
        {"calculator24.png", Color::hex(0xFF9155), Color::hex(0xE05A2A), glyph::calculatorKeys},
        {"clock24.png", palette::kAccentViolet, Color::hex(0x5433C4), clockGlyph},
        {"settings24.png", Color::hex(0x8E9AAF), Color::hex(0x5A6478), glyph::gear},
    }};
    return icons;
}

void drawTileShadow(Image& icon, const Shape& silhouette)
{
    // Drawn before the tile, so the tile covers all of the shadow except where it is offset.
    icon.fillSoft(silhouette.translated(kShadowOffset), paint::solid(palette::kInk), 2, kShadowOpacity);
}

Image makeTileIcon(const TileIcon& look)
{
    Image icon(kIconSize, kIconSize);
    Shape const tile = shape::roundedRect(kTile, kTileRadius);
    drawTileShadow(icon, tile);
    icon.fill(tile, paint::linear({kTile.x, kTile.y}, {kTile.right(), kTile.bottom()}, look.top, look.bottom));
    // The tile minus the tile shrunk by 1 leaves a one-pixel ring inside its edge; the half-plane
    // keeps only its upper half.
    icon.fill((tile - tile.offset(-1)) & shape::halfPlane(kTile.centre(), {0, -1}), paint::solid(kWhite), 0.22f);
    // (24 - 15) / 2 = 4.5, so the glyph is centred.
    float const inset = (kIconSize - kTileGlyphSize) / 2;
    icon.fill(look.glyph().placed({inset, inset}, kTileGlyphSize / glyph::kGrid), paint::solid(kWhite));
    matteForMaskedCopy(icon, kListBackdrop);
    return icon;
}

// The group folder is a plain amber folder rather than a tile, so groups and
// programs are told apart at a glance.
Image makeFolderIcon()
{
    Image icon(kIconSize, kIconSize);
    Shape const back = glyph::folderBack();
    Shape const front = glyph::folderFront();
    drawTileShadow(icon, back);
    icon.fill(back, paint::solid(Color::hex(0xD88A16)));
    // The front starts at y 9, so only the row from y 8 to 9 of this light strip stays visible
    // above it.
    icon.fill(shape::rectangle({3, 8, 18, 3}) & back, paint::solid(Color::hex(0xFFF4DC)));
    icon.fill(front, paint::vertical(9, 21, Color::hex(0xFFCB5C), Color::hex(0xF2A526)));
    icon.fill((front - front.offset(-1)) & shape::halfPlane({12, 12}, {0, -1}), paint::solid(kWhite), 0.4f);
    matteForMaskedCopy(icon, kListBackdrop);
    return icon;
}

}

void writeAppIcons(OutputTree& tree, const std::string& iconDir)
{
    tree.writePng(iconDir + "/folder24.png", makeFolderIcon());
    for (const TileIcon& icon : tileIcons())
        tree.writePng(iconDir + "/" + icon.file, makeTileIcon(icon));
}
