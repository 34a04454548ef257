#include "ThemeSkin.h"

#include "Brand.h"
#include "MaskedCopy.h"
#include "Palette.h"
#include "Wallpaper.h"

#include <vector>

namespace {

// Images with several states hold them stacked vertically, top state first.
// The task entry has two: normal and active.
constexpr int kStartButtonStates = 3;   // normal, hover, open
constexpr int kTitleButtonStates = 3;   // normal, hover, pressed

// Panel and start button. The shell composes the start button's normal
// state into the panel at column 2, centred on the panel's middle row.
constexpr int kStartButtonX = 2;
constexpr int kStartButtonWidth = 32;
constexpr int kStartButtonStateHeight = 28;
constexpr int kStartButtonPanelRow = kPanelHeight / 2 - kStartButtonStateHeight * kStartButtonStates / 6;
constexpr float kStartButtonMarkSize = 22;
constexpr float kStartButtonRadius = 7;
// Grooves that set the start button and the clock apart from the task entries.
constexpr int kStartSeparatorX = 34;
constexpr int kClockSeparatorX = 432;
constexpr int kSeparatorInset = 7;

// Task entries start at column 36, one every kTaskEntryWidth columns.
constexpr int kTaskEntryWidth = 100;
constexpr int kTaskEntryStateHeight = 28;
constexpr float kTaskEntryGap = 3;
constexpr float kTaskEntryRadius = 5;
constexpr float kTaskIndicatorWidth = 28;
constexpr float kTaskIndicatorHeight = 3;

// Window frame. Corners are as wide as the sides and as tall as the edges
// they join, so the content area lines up with the canvas the shell hands out.
constexpr int kTitleBarHeight = 24;
constexpr int kBorder = 4;
constexpr int kEdgeTileLength = 16;
constexpr int kTitleButtonSize = 14;
constexpr int kTitleButtonRow = kTitleBarHeight / 2 - kTitleButtonSize * kTitleButtonStates / 6;
constexpr float kTitleButtonRadius = 3.5f;

// Loading screen: the shell reveals the progress bar from its left end.
constexpr PixelRect kProgressBar {88, 101, 304, 12};
constexpr float kProgressFillInset = 2;
constexpr Rect kLoadingMark {218, 38, 44, 44};
constexpr float kLoadingWordmarkHeight = 13;
constexpr float kLoadingWordmarkBaseline = 150;

Image stackStates(const std::vector<Image>& states)
{
    Image stacked(states.front().width(), states.front().height() * static_cast<int>(states.size()));
    for (std::size_t i = 0; i < states.size(); ++i)
        stacked.paste(states[i], 0, static_cast<int>(i) * states.front().height());
    return stacked;
}

Shape row(int y, int width)
{
    return shape::rectangle({0, static_cast<float>(y), static_cast<float>(width), 1});
}

Shape column(int x, int top, int bottom)
{
    return shape::rectangle({static_cast<float>(x), static_cast<float>(top), 1, static_cast<float>(bottom - top)});
}

// --- Panel -----------------------------------------------------------------

// A groove of a dark and a light column, as if pressed into the panel.
void drawPanelGroove(Image& bar, int x)
{
    int const top = kSeparatorInset;
    int const bottom = kPanelHeight - kSeparatorInset;
    bar.fill(column(x, top, bottom), paint::solid(palette::kChromeOutline), 0.8f);
    bar.fill(column(x + 1, top, bottom), paint::solid(palette::kChromeHighlight), 0.5f);
}

// The panel is composed into the wallpaper by a masked copy without blending,
// so every pixel of it is opaque.
Image makePanelBar()
{
    Image bar(kScreenWidth, kPanelHeight);
    bar.fillAll(paint::vertical(1, kPanelHeight, palette::kPanelTop, palette::kPanelBottom));
    bar.fill(row(0, kScreenWidth), paint::solid(palette::kChromeHighlight), 0.85f);
    bar.fill(row(1, kScreenWidth), paint::solid(palette::kChromeHighlight), 0.2f);
    drawPanelGroove(bar, kStartSeparatorX);
    drawPanelGroove(bar, kClockSeparatorX);
    makeOpaqueOrClear(bar);
    return bar;
}

// --- Start button ----------------------------------------------------------

enum class StartButtonState { Normal, Hover, Open };

void drawStartButtonBackdrop(Image& art, StartButtonState state)
{
    Rect const plate = Rect {0, 0, kStartButtonWidth, kStartButtonStateHeight}.inset(0.5f);
    Shape const shape = shape::roundedRect(plate, kStartButtonRadius);
    if (state == StartButtonState::Hover) {
        art.fill(shape, paint::solid(kWhite), 0.12f);
        art.fill(shape.outline(1), paint::solid(kWhite), 0.10f);
    } else if (state == StartButtonState::Open) {
        art.fill(shape, paint::vertical(0, kStartButtonStateHeight, palette::kAccent, palette::kAccentDeep), 0.55f);
        art.fill(shape.outline(1), paint::solid(palette::kAccentLight), 0.45f);
    }
}

// Every state is drawn over the panel pixels it will cover and stored
// opaque: the normal state is masked-copied into the panel, and the other
// two, blended over it, then hide it completely.
Image makeStartButtonState(const Image& panel, StartButtonState state)
{
    Image const backdrop = panel.cropped({kStartButtonX, kStartButtonPanelRow, kStartButtonWidth, kStartButtonStateHeight});
    Image art(kStartButtonWidth, kStartButtonStateHeight);
    drawStartButtonBackdrop(art, state);
    float const markX = (kStartButtonWidth - kStartButtonMarkSize) / 2;
    float const markY = (kStartButtonStateHeight - kStartButtonMarkSize) / 2;
    drawBrandMark(art, {markX, markY, kStartButtonMarkSize, kStartButtonMarkSize});
    return art.composedOver(backdrop);
}

Image makeStartButton(const Image& panel)
{
    return stackStates({makeStartButtonState(panel, StartButtonState::Normal),
                        makeStartButtonState(panel, StartButtonState::Hover),
                        makeStartButtonState(panel, StartButtonState::Open)});
}

// --- Task entry ------------------------------------------------------------

// Task entries are blended over the panel, so they may be translucent: the
// normal state is a faint plate, the active one an accent plate with an
// indicator under the title.
Image makeTaskEntryState(bool active)
{
    Image state(kTaskEntryWidth, kTaskEntryStateHeight);
    Rect const plate {0.5f, 1.5f, kTaskEntryWidth - kTaskEntryGap, kTaskEntryStateHeight - 3.0f};
    Shape const shape = shape::roundedRect(plate, kTaskEntryRadius);
    if (!active) {
        state.fill(shape, paint::solid(kWhite), 0.07f);
        state.fill(shape.outline(1), paint::solid(kWhite), 0.07f);
        return state;
    }
    state.fill(shape, paint::vertical(plate.y, plate.bottom(), palette::kAccent, palette::kAccentDeep), 0.42f);
    state.fill(shape.outline(1), paint::solid(palette::kAccentLight), 0.35f);
    Rect const indicator {plate.centre().x - kTaskIndicatorWidth / 2, plate.bottom() - kTaskIndicatorHeight - 1.5f,
                          kTaskIndicatorWidth, kTaskIndicatorHeight};
    state.fill(shape::roundedRect(indicator, kTaskIndicatorHeight / 2), paint::solid(palette::kAccentLight));
    return state;
}

Image makeTaskEntry()
{
    return stackStates({makeTaskEntryState(false), makeTaskEntryState(true)});
}

// --- Window frame ----------------------------------------------------------

// The title bar as a strip of any width: the frame tiles it, so it changes
// only from top to bottom. Row 0 is the outline, the last row the line above
// the content.
Image makeTitleBarStrip(int width)
{
    Image strip(width, kTitleBarHeight);
    strip.fillAll(paint::vertical(1, kTitleBarHeight - 1, palette::kChromeTop, palette::kChromeBottom));
    strip.fill(row(0, width), paint::solid(palette::kChromeOutline));
    strip.fill(row(1, width), paint::solid(palette::kChromeHighlight), 0.7f);
    strip.fill(row(kTitleBarHeight - 1, width), paint::solid(palette::kChromeShade));
    return strip;
}

enum class Side { Left, Right };

int outerColumn(Side side) { return side == Side::Left ? 0 : kBorder - 1; }
int innerColumn(Side side) { return side == Side::Left ? kBorder - 1 : 0; }

Image makeTitleBarCorner(Side side)
{
    Image corner = makeTitleBarStrip(kBorder);
    corner.fill(column(outerColumn(side), 0, kTitleBarHeight), paint::solid(palette::kChromeOutline));
    return corner;
}

// A side edge: outline outside, body, and a shade line next to the content.
Image makeSideEdge(Side side, int height)
{
    Image edge(kBorder, height);
    edge.fillAll(paint::solid(palette::kChromeBody));
    edge.fill(column(outerColumn(side), 0, height), paint::solid(palette::kChromeOutline));
    edge.fill(column(innerColumn(side), 0, height), paint::solid(palette::kChromeShade));
    return edge;
}

Image makeBottomEdge(int width)
{
    Image edge(width, kBorder);
    edge.fillAll(paint::solid(palette::kChromeBody));
    edge.fill(row(0, width), paint::solid(palette::kChromeShade));
    edge.fill(row(kBorder - 1, width), paint::solid(palette::kChromeOutline));
    return edge;
}

Image makeBottomCorner(Side side)
{
    Image corner(kBorder, kBorder);
    corner.fillAll(paint::solid(palette::kChromeBody));
    corner.fill(shape::rectangle({static_cast<float>(innerColumn(side)), 0, 1, 1}), paint::solid(palette::kChromeShade));
    corner.fill(column(outerColumn(side), 0, kBorder), paint::solid(palette::kChromeOutline));
    corner.fill(row(kBorder - 1, kBorder), paint::solid(palette::kChromeOutline));
    return corner;
}

// --- Title-bar buttons -----------------------------------------------------

enum class TitleButtonState { Normal, Hover, Pressed };
enum class TitleButtonKind { Close, Maximize, Restore, Minimize };

// The glyphs are drawn on the button's own pixel grid: straight lines lie on
// pixel centres so they stay sharp at this small size.
Shape squareOutline(float left, float top, float size)
{
    Rect const box {left, top, size, size};
    Shape const frame = shape::rectangle(box) - shape::rectangle(box.inset(1));
    return frame | shape::rectangle({left, top, size, 2});
}

Shape titleButtonGlyph(TitleButtonKind kind)
{
    switch (kind) {
    case TitleButtonKind::Close:
        return shape::segment({4, 4}, {10, 10}, 1.6f) | shape::segment({10, 4}, {4, 10}, 1.6f);
    case TitleButtonKind::Maximize:
        return squareOutline(3, 3, 8);
    case TitleButtonKind::Restore: {
        Shape const front = squareOutline(3, 5, 6);
        Shape const back = squareOutline(5, 3, 6) - shape::rectangle({3, 5, 6, 6});
        return front | back;
    }
    case TitleButtonKind::Minimize:
        return shape::rectangle({4, 9, 6, 2});
    }
    return shape::rectangle({0, 0, 0, 0});
}

struct TitleButtonLook {
    Color plate;
    float plateOpacity;
    Color glyph;
};

TitleButtonLook titleButtonLook(TitleButtonKind kind, TitleButtonState state)
{
    bool const danger = kind == TitleButtonKind::Close;
    switch (state) {
    case TitleButtonState::Normal: return {kTransparent, 0, palette::kChromeGlyph};
    case TitleButtonState::Hover: return {danger ? palette::kDanger : palette::kChromeHighlight, 1, kWhite};
    case TitleButtonState::Pressed:
        return {danger ? palette::kDangerDeep : palette::kChromeShade, 1, danger ? kWhite : palette::kChromeGlyph};
    }
    return {};
}

// Drawn over the title bar pixels it covers and stored opaque, like the
// start button: the normal state is masked-copied into the frame, the other
// states are blended over it.
Image makeTitleButtonState(TitleButtonKind kind, TitleButtonState state)
{
    Image const backdrop = makeTitleBarStrip(kTitleButtonSize).cropped({0, kTitleButtonRow, kTitleButtonSize, kTitleButtonSize});
    Image art(kTitleButtonSize, kTitleButtonSize);
    TitleButtonLook const look = titleButtonLook(kind, state);
    if (look.plateOpacity > 0)
        art.fill(shape::roundedRect({0, 0, kTitleButtonSize, kTitleButtonSize}, kTitleButtonRadius), paint::solid(look.plate),
                 look.plateOpacity);
    art.fill(titleButtonGlyph(kind), paint::solid(look.glyph));
    return art.composedOver(backdrop);
}

Image makeTitleButton(TitleButtonKind kind)
{
    return stackStates({makeTitleButtonState(kind, TitleButtonState::Normal),
                        makeTitleButtonState(kind, TitleButtonState::Hover),
                        makeTitleButtonState(kind, TitleButtonState::Pressed)});
}

// --- Loading screen --------------------------------------------------------

Shape progressGroove()
{
    return shape::roundedRect(kProgressBar.toRect(), static_cast<float>(kProgressBar.height) / 2);
}

Image makeLoadingPicture()
{
    Image picture(kScreenWidth, kScreenHeight);
    paintNightSky(picture);
    Vec2 const markCentre = kLoadingMark.centre();
    picture.fillSoft(shape::circle(markCentre, 30), paint::solid(palette::kAccent), 40, 0.35f);
    drawBrandMark(picture, kLoadingMark);
    picture.fill(progressGroove(), paint::solid(palette::kChromeOutline), 0.6f);
    picture.fill(progressGroove().outline(1), paint::solid(kWhite), 0.10f);
    float const wordWidth = wordmarkWidth(kLoadingWordmarkHeight);
    drawWordmark(picture, {kScreenWidth / 2.0f - wordWidth / 2, kLoadingWordmarkBaseline}, kLoadingWordmarkHeight,
                 Color::hex(0xDCE4F5));
    return picture;
}

Image makeProgressBar()
{
    Image bar(kProgressBar.width, kProgressBar.height);
    Rect const fill = Rect {0, 0, static_cast<float>(kProgressBar.width), static_cast<float>(kProgressBar.height)}
                          .inset(kProgressFillInset);
    Shape const shape = shape::roundedRect(fill, fill.height / 2);
    bar.fill(shape, paint::linear({fill.x, 0}, {fill.right(), 0},
                                  {{0, palette::kAccent}, {0.6f, palette::kAccentViolet}, {1, palette::kGlowTeal}}));
    bar.fill(shape & shape::halfPlane(fill.centre(), {0, -1}), paint::solid(kWhite), 0.18f);
    return bar;
}

}

void writeThemeSkin(OutputTree& tree, const std::string& themeDir)
{
    auto const file = [&](const char* name) { return themeDir + "/" + name; };

    tree.writePng(file("loading.png"), makeLoadingPicture(), Dither::Ordered);
    tree.writePng(file("loading_state.png"), makeProgressBar());

    Image const panel = makePanelBar();
    tree.writePng(file("bar.png"), panel);
    tree.writePng(file("strovia.png"), makeStartButton(panel));
    tree.writePng(file("button_bar.png"), makeTaskEntry());

    tree.writePng(file("top.png"), makeTitleBarStrip(kEdgeTileLength));
    tree.writePng(file("top_left.png"), makeTitleBarCorner(Side::Left));
    tree.writePng(file("top_right.png"), makeTitleBarCorner(Side::Right));
    tree.writePng(file("left.png"), makeSideEdge(Side::Left, kEdgeTileLength));
    tree.writePng(file("right.png"), makeSideEdge(Side::Right, kEdgeTileLength));
    tree.writePng(file("bottom.png"), makeBottomEdge(kEdgeTileLength));
    tree.writePng(file("bottom_left.png"), makeBottomCorner(Side::Left));
    tree.writePng(file("bottom_right.png"), makeBottomCorner(Side::Right));

    tree.writePng(file("close_button.png"), makeTitleButton(TitleButtonKind::Close));
    tree.writePng(file("maximize.png"), makeTitleButton(TitleButtonKind::Maximize));
    tree.writePng(file("restore.png"), makeTitleButton(TitleButtonKind::Restore));
    tree.writePng(file("minimize.png"), makeTitleButton(TitleButtonKind::Minimize));
}
