#include "LogonSkin.h"

#include "Brand.h"
#include "Glyphs.h"
#include "MaskedCopy.h"
#include "Palette.h"
#include "Wallpaper.h"

namespace {

// Where the login screen puts things: the frames of the two fields (box.png
// is copied there), the OK button (button_ok.png is blended there while the
// pointer is over it) and the labels, printed above the fields at run time.
constexpr Vec2 kUserFieldOrigin {128, 100};
constexpr Vec2 kPasswordFieldOrigin {128, 160};
constexpr int kFieldWidth = 176;
constexpr int kFieldHeight = 18;
constexpr float kFieldRadius = 3;
constexpr Rect kOkButton {312, 123, 33, 26};
constexpr float kOkButtonRadius = 6;
constexpr float kOkGlyphSize = 18;

// The card that holds the form; it must stay a solid colour under the
// fields, which are drawn against it.
constexpr Rect kCardRect {100, 30, 280, 172};
constexpr float kCardRadius = 12;
constexpr Vec2 kCardShadowOffset {0, 6};
constexpr float kCardShadowSoftness = 18;
constexpr Vec2 kAvatarCentre {240, 55};
constexpr float kAvatarRadius = 15;
// Small pictograms to the left of the fields.
constexpr float kFieldIconSize = 16;
constexpr float kFieldIconX = 106;
constexpr float kScreenDim = 0.25f;
constexpr float kFooterWordmarkHeight = 8;
constexpr float kFooterWordmarkBaseline = 250;

void drawCard(Image& screen)
{
    Shape const card = shape::roundedRect(kCardRect, kCardRadius);
    screen.fillSoft(card.translated(kCardShadowOffset), paint::solid(kBlack), kCardShadowSoftness, 0.55f);
    screen.fill(card, paint::solid(palette::kCard));
    screen.fill(card - card.offset(-1), paint::solid(palette::kCardEdge));
}

void drawAvatar(Image& screen)
{
    Shape const disc = shape::circle(kAvatarCentre, kAvatarRadius);
    screen.fill(disc, paint::linear(kAvatarCentre - Vec2 {kAvatarRadius, kAvatarRadius},
                                    kAvatarCentre + Vec2 {kAvatarRadius, kAvatarRadius}, palette::kAccent,
                                    palette::kAccentViolet));
    float const size = kAvatarRadius * 1.5f;
    Vec2 const origin = kAvatarCentre - Vec2 {size / 2, size / 2 - 1};
    screen.fill(glyph::person().placed(origin, size / glyph::kGrid) & disc.offset(-1.5f), paint::solid(kWhite), 0.95f);
    screen.fill(disc.outline(1), paint::solid(kWhite), 0.18f);
}

void drawFieldIcon(Image& screen, Vec2 fieldOrigin, const Shape& glyph)
{
    Vec2 const origin {kFieldIconX, fieldOrigin.y + kFieldHeight / 2.0f - kFieldIconSize / 2};
    screen.fill(glyph.placed(origin, kFieldIconSize / glyph::kGrid), paint::solid(palette::kChromeGlyph), 0.8f);
}

enum class OkButtonLook { Normal, Hover };

void drawOkButton(Image& image, Vec2 origin, OkButtonLook look)
{
    Rect const plate = Rect {origin.x, origin.y, kOkButton.width, kOkButton.height}.inset(0.5f);
    Shape const shape = shape::roundedRect(plate, kOkButtonRadius);
    bool const hover = look == OkButtonLook::Hover;
    image.fill(shape, paint::vertical(plate.y, plate.bottom(), hover ? palette::kAccentLight : palette::kAccent,
                                      hover ? palette::kAccent : palette::kAccentDeep));
    image.fill(shape.outline(1) & shape::halfPlane(plate.centre(), {0, -1}), paint::solid(kWhite), hover ? 0.45f : 0.25f);
    Vec2 const glyphOrigin = plate.centre() - Vec2 {kOkGlyphSize / 2, kOkGlyphSize / 2};
    image.fill(glyph::arrowRight().placed(glyphOrigin, kOkGlyphSize / glyph::kGrid), paint::solid(kWhite));
}

Image makeBackground()
{
    Image screen(kScreenWidth, kScreenHeight);
    paintNightSky(screen);
    screen.fillAll(paint::solid(palette::kNightDeep.withAlpha(kScreenDim)));
    drawCard(screen);
    drawAvatar(screen);
    drawFieldIcon(screen, kUserFieldOrigin, glyph::person());
    drawFieldIcon(screen, kPasswordFieldOrigin, glyph::padlockShackle() | glyph::padlockBody());
    drawOkButton(screen, {kOkButton.x, kOkButton.y}, OkButtonLook::Normal);
    float const wordWidth = wordmarkWidth(kFooterWordmarkHeight);
    drawWordmark(screen, {kScreenWidth / 2.0f - wordWidth / 2, kFooterWordmarkBaseline}, kFooterWordmarkHeight,
                 palette::kChromeGlyph.withAlpha(0.55f));
    return screen;
}

// A field frame drawn against the card and stored opaque (its rounded
// corners left out), because it is copied into the background unblended.
Image makeFieldFrame(bool editing)
{
    Image frame(kFieldWidth, kFieldHeight);
    frame.fillAll(paint::solid(palette::kCard));
    Rect const outer = Rect {0, 0, kFieldWidth, kFieldHeight};
    Shape const plate = shape::roundedRect(outer, kFieldRadius);
    frame.fill(plate, paint::solid(editing ? kWhite : palette::kSurface));
    // A soft shade under the top edge makes the field look sunken.
    frame.fill(shape::rectangle({0, 1, kFieldWidth, 2}) & plate, paint::solid(palette::kInk), 0.07f);
    float const borderWidth = editing ? 2.0f : 1.0f;
    frame.fill(plate - plate.offset(-borderWidth), paint::solid(editing ? palette::kAccent : palette::kSurfaceBorder));
    cutToShape(frame, plate);
    makeOpaqueOrClear(frame);
    return frame;
}

Image makeOkButtonHover()
{
    Image button(static_cast<int>(kOkButton.width), static_cast<int>(kOkButton.height));
    drawOkButton(button, {0, 0}, OkButtonLook::Hover);
    return button;
}

}

void writeLogonSkin(OutputTree& tree, const std::string& skinDir)
{
    static_assert(kUserFieldOrigin.x + kFieldWidth < kOkButton.x, "the fields must end left of the OK button");
    tree.writePng(skinDir + "/background.png", makeBackground(), Dither::Ordered);
    tree.writePng(skinDir + "/box.png", makeFieldFrame(false));
    tree.writePng(skinDir + "/box_1.png", makeFieldFrame(true));
    tree.writePng(skinDir + "/button_ok.png", makeOkButtonHover());
}
