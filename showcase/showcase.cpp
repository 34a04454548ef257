// Showcase: what zorvel shows while no desktop shell is installed. It puts
// the demo user's wallpaper on the screen with the default theme's panel, its
// start button and a clock, a caption card in the middle and the pointer on
// top. The stick moves the pointer; a press of Cross asks for a name with the
// on-screen keyboard and the card greets it.
//
// It is an ordinary module: Pixmora and the Kernel library are imported by
// NID, and its "user_main" thread draws one frame per controller sample. The
// pointer moves by the desktop's one rule (desktop/pointer.h).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/pointer.h"
#include "desktop/stackedimage.h"
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"
#include "platform/console/rtc.h"

namespace {

// Files of the installation tree.
constexpr char kWallpaperPath[] = "home/bramo/background.png";
constexpr char kPanelBarPath[] = "skin/themes/default/bar.png";
constexpr char kStartButtonPath[] = "skin/themes/default/strovia.png";
constexpr char kFontPath[] = "skin/themes/default/font.ttf";

// The panel along the screen's bottom edge.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr int kStartButtonColumn = 2;
constexpr int kStartButtonRowInPanel = 2;
constexpr int kStartButtonStates = 3;  // normal, hover, open, stacked top to bottom

// The clock, at the panel's right end, as wide as its text needs.
constexpr int kClockRightMargin = 4;
constexpr int kClockHeight = 20;
constexpr int kClockFontSize = 15;
constexpr int kClockPenColumn = 2;
constexpr int kClockBaseline = 16;
constexpr uint32_t kClockColour = 0xFFFFFFFF;

// The caption card, centred above the panel. Colours are 0xAABBGGRR.
constexpr int kCardMinimumWidth = 280;
constexpr int kCardHeight = 104;
constexpr int kCardPadding = 24;
constexpr float kCardCornerRadius = 12.0f;
constexpr float kCardBorderWidth = 1.5f;
constexpr uint32_t kCardFill = 0xC8301810;
constexpr uint32_t kCardBorder = 0xE0B07858;
struct CardLine {
    int fontSize;
    int baseline;  // row in the card
    uint32_t colour;
};
constexpr CardLine kTitleLine = {26, 38, 0xFFFFFFFF};
constexpr CardLine kHintLine = {13, 64, 0xFFF4DCD0};
constexpr CardLine kPromptLine = {13, 86, 0xFFF4DCD0};
constexpr CardLine kGreetingLine = {15, 87, 0xFF60D8FF};
constexpr char kTitle[] = "Zorvel";
constexpr char kHint[] = "Stick or arrow keys move the pointer";
constexpr char kPrompt[] = "Cross (Z) types a greeting";

// The on-screen keyboard: a name of up to 32 characters, one line. The buffer
// takes the keyboard's 16-bit units before they are narrowed, so it holds
// twice the length.
constexpr char kKeyboardPrompt[] = "Your name";
constexpr int16_t kNameLength = 32;
constexpr int16_t kNameLines = 1;
constexpr int kGreetingBytes = 2 * kNameLength + 16;

constexpr int kMainThreadPriority = 32;
constexpr int kMainThreadStack = 256 * 1024;

// Everything the showcase keeps, in one place.
struct Showcase {
    PxImage* desktop = nullptr;  // wallpaper, panel and start button, screen-sized
    PxFont* font = nullptr;
    OvPointer* pointer = nullptr;
    int panelTop = kScreenHeight;
    PxImage* clock = nullptr;
    int clockRow = 0;
    int clockHour = -1;  // the time the clock image shows
    int clockMinute = -1;
    PxImage* card = nullptr;
    int cardColumn = 0;
    int cardRow = 0;
    char greeting[kGreetingBytes] = {};  // empty until a name was typed
    bool crossHeld = false;
};

Showcase g_showcase;

// Images made here are null only when the heap is exhausted; they are then
// left out of the frame rather than drawn.
void blitWhole(int x, int y, PxImage* image, int blend) {
    if (image) pxBlitImage(x, y, image, 0, 0, image->width, image->height, blend);
}

// The wallpaper with the panel bar along the bottom and the start button's
// normal state on it, composed once into a screen-sized picture so that a
// frame starts with one opaque blit. A small or missing wallpaper leaves
// black around it.
void composeDesktop(Showcase& show) {
    PxImage* wallpaper = kernelLoadImage(kWallpaperPath);
    PxImage* bar = kernelLoadImage(kPanelBarPath);
    PxImage* startButton = kernelLoadImage(kStartButtonPath);
    show.panelTop = kScreenHeight - std::min<int>(bar->height, kScreenHeight);
    show.desktop = pxNewImage(kScreenWidth, kScreenHeight, kOpaqueBlack);
    if (show.desktop) {
        int buttonRow = show.panelTop + kStartButtonRowInPanel;
        desktop::StackedState normal = desktop::stackedState(startButton, kStartButtonStates, 0);
        pxCopyImageMasked(0, 0, wallpaper, 0, 0, wallpaper->width, wallpaper->height, show.desktop);
        pxCopyImageMasked(0, show.panelTop, bar, 0, 0, bar->width, bar->height, show.desktop);
        pxCopyImageMasked(kStartButtonColumn, buttonRow, startButton, 0, normal.top, startButton->width, normal.height,
                          show.desktop);
    }
    for (PxImage* loaded : {wallpaper, bar, startButton}) pxDeleteSharedImage(loaded);
}

// Without any font (the theme's and the default one both unusable) the clock
// and the card's lines are left out; the rest still shows.
void rebuildClock(Showcase& show, const RtcDateTime& now) {
    if (!show.font) return;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", now.hour, now.minute);
    pxSetFontSize(show.font, kClockFontSize);
    int width = kClockPenColumn + pxTextWidth(show.font, text) + kClockRightMargin;
    if (show.clock) pxDeleteImage(show.clock);
    show.clock = pxNewImage(int16_t(width), kClockHeight, 0);
    if (!show.clock) return;
    pxDrawTextToImage(show.font, kClockPenColumn, kClockBaseline, text, kClockColour, show.clock);
    show.clockHour = now.hour;
    show.clockMinute = now.minute;
}

void updateClock(Showcase& show) {
    RtcDateTime now{};
    sceRtcGetCurrentClockLocalTime(&now);
    if (now.minute != show.clockMinute || now.hour != show.clockHour) rebuildClock(show, now);
}

// How far the centre of pixel (x, y) lies inside the outline of a width x
// height rectangle with rounded corners, in pixels; negative outside.
float depthInsideCard(int x, int y, int width, int height) {
    float halfWidth = width / 2.0f, halfHeight = height / 2.0f;
    float qx = std::fabs(x + 0.5f - halfWidth) - (halfWidth - kCardCornerRadius);
    float qy = std::fabs(y + 0.5f - halfHeight) - (halfHeight - kCardCornerRadius);
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return kCardCornerRadius - outside - std::min(std::max(qx, qy), 0.0f);
}

uint32_t withCoverage(uint32_t colour, float coverage) {
    uint32_t alpha = uint32_t(float(colour >> 24) * std::clamp(coverage, 0.0f, 1.0f) + 0.5f);
    return (colour & 0x00FFFFFF) | alpha << 24;
}

// A translucent dark panel with a lighter rim and soft rounded corners.
void paintCardBackground(PxImage* card) {
    for (int y = 0; y < card->height; ++y)
        for (int x = 0; x < card->width; ++x) {
            float depth = depthInsideCard(x, y, card->width, card->height);
            uint32_t colour = depth < kCardBorderWidth ? kCardBorder : kCardFill;
            card->pixels[y * card->textureWidth + x] = withCoverage(colour, depth + 0.5f);
        }
}

int lineWidth(PxFont* font, const CardLine& line, const char* text) {
    if (!font) return 0;
    pxSetFontSize(font, line.fontSize);
    return pxTextWidth(font, text);
}

void drawCentredLine(PxFont* font, const CardLine& line, const char* text, PxImage* card) {
    if (!font) return;
    int width = lineWidth(font, line, text);
    pxDrawTextToImage(font, (card->width - width) / 2, line.baseline, text, line.colour, card);
}

// The card is as wide as its widest line needs, and centred above the panel.
void rebuildCard(Showcase& show) {
    bool greeted = show.greeting[0] != '\0';
    const CardLine& lastLine = greeted ? kGreetingLine : kPromptLine;
    const char* lastText = greeted ? show.greeting : kPrompt;
    int widest = std::max({lineWidth(show.font, kTitleLine, kTitle), lineWidth(show.font, kHintLine, kHint),
                           lineWidth(show.font, lastLine, lastText)});
    int width = std::clamp(widest + 2 * kCardPadding, kCardMinimumWidth, kScreenWidth);
    if (show.card) pxDeleteImage(show.card);
    show.card = pxNewImage(int16_t(width), kCardHeight, 0);
    if (!show.card) return;
    paintCardBackground(show.card);
    drawCentredLine(show.font, kTitleLine, kTitle, show.card);
    drawCentredLine(show.font, kHintLine, kHint, show.card);
    drawCentredLine(show.font, lastLine, lastText, show.card);
    show.cardColumn = (kScreenWidth - width) / 2;
    show.cardRow = (show.panelTop - kCardHeight) / 2;
}

// The keyboard draws over the desktop while it asks. An empty answer (or a
// cancel) keeps what the card said.
void askForName(Showcase& show) {
    char name[2 * kNameLength] = {};
    pxSetKeyboardBackdrop(show.desktop);
    pxReadKeyboardText(kKeyboardPrompt, name, kNameLength, kNameLines);
    if (name[0] == '\0') return;
    std::snprintf(show.greeting, sizeof show.greeting, "Hello, %s!", name);
    rebuildCard(show);
}

void drawFrame(const Showcase& show) {
    blitWhole(0, 0, show.desktop, 0);
    if (show.clock) blitWhole(kScreenWidth - show.clock->width, show.clockRow, show.clock, 1);
    blitWhole(show.cardColumn, show.cardRow, show.card, 1);
    blitWhole(show.pointer->x, show.pointer->y, show.pointer->arrow, 1);
    pxFlip();
}

int showcaseMain(uint32_t, void*) {
    Showcase& show = g_showcase;
    // Load the pictures and the font, compose the desktop, build the clock and the card.
    composeDesktop(show);
    show.font = kernelLoadFont(kFontPath);
    show.pointer = kernelGetPointer();
    show.clockRow = show.panelTop + (kScreenHeight - show.panelTop) / 2 - kClockHeight / 2;
    updateClock(show);
    rebuildCard(show);
    // Then one frame per controller sample; the blocking read paces the loop.
    for (;;) {
        CtrlData pad{};
        sceCtrlReadBufferPositive(&pad, 1);
        desktop::movePointer(*show.pointer, pad);
        bool crossDown = pad.buttons & kCtrlCross;
        if (crossDown && !show.crossHeld) askForName(show);
        show.crossHeld = crossDown;
        updateClock(show);
        drawFrame(show);
    }
}

}  // namespace

ZV_MODULE("showcase", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA, KERNEL),
          ZV_MAIN(showcaseMain, kMainThreadPriority, kMainThreadStack));
