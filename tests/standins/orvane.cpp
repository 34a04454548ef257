// The stand-in shell: exports the whole library "Orvane" with plain, sensible
// answers and records every call, so that the start menu, the login screen
// and the terminal can be tested before the real shell exists.
//
// What it does, in the shell's order:
//   - its "user_main" thread (priority 15) waits for ovBeginSession, looking
//     every 300 ms, then reports ready and loads the default theme's images
//     and font, the pointer (default cursor set, at 240, 136) and the panel
//     bar (skin/themes/default/bar.png, which gives the panel's height);
//   - it calls svInitMenu when a start menu is there, and keeps the menu open;
//   - then it runs a desktop loop, one pass per controller sample: the stick
//     moves the pointer by the desktop's rule, the frame shows a plain desktop
//     colour, the panel bar, the windows' frames (slot order), the open menu
//     (svUpdateMenu with Cross down now and Cross down before) and the pointer.
//
// Windows are plain frames: a grey border, a dark blue title bar with the
// title in the 8 x 8 font, and a black content area that the canvas views.
// They are built on the caller's thread; a rebuild makes the new frame first
// and then swaps it in with no platform call in between, so the loop always
// blits a whole frame. ovCreateWindow waits until the desktop is set up, as
// the shell's does. A test asks for a close request or a maximise through
// the OrvaneStandIn library (StandInControls.h).
#include <cstdio>
#include <iterator>
#include <utility>

#define ORVANE_IMPLEMENTATION
#include "CallLog.h"
#include "StandInControls.h"
#include "desktop/pointer.h"
#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"
#include "strovia/strovia.h"

namespace {

constexpr char kThemeName[] = "default";
constexpr char kCursorDirectory[] = "skin/cursors/default";
constexpr int16_t kPointerStartX = 240;
constexpr int16_t kPointerStartY = 136;
constexpr int kThemeFontSize = 12;
constexpr uint32_t kLoginPollMicroseconds = 300000;
constexpr uint32_t kDesktopWaitMicroseconds = 10000;

// The plain look, colours 0xAABBGGRR.
constexpr uint32_t kDesktopColour = 0xFF705030;
constexpr uint32_t kBorderColour = 0xFF909090;
constexpr uint32_t kTitleBarColour = 0xFF803818;
constexpr uint32_t kTitleColour = 0xFFFFFFFF;
constexpr uint32_t kContentColour = 0xFF000000;
constexpr int kBorderWidth = 2;
constexpr int kTitleBarHeight = 14;
constexpr int kTitleInset = 4;
constexpr int kBitmapGlyphSize = 8;

struct StandInShell {
    standin::CallLog calls;
    char userName[32] = {};
    volatile bool loggedIn = false;
    int threadId = 0;
    OvTheme theme{};
    OvPointer pointer{};
    PxImage* panelBar = nullptr;
    int panelTop = kScreenHeight;
    volatile bool desktopReady = false;
    OvWindow windows[kOvWindowSlots] = {};
    bool closeRequested[kOvWindowSlots] = {};
    bool maximizeRequested[kOvWindowSlots] = {};
    bool menuOpen = true;
    bool crossHeld = false;
};

StandInShell g_shell;

bool validIndex(int index) { return index >= 0 && index < kOvWindowSlots; }

bool startMenuIsThere() { return zv::isBound<kStroviaLibrary, nid::svInitMenu>(svInitMenu); }

// ---- Session and theme ----

void loadTheme(StandInShell& shell) {
    std::snprintf(shell.theme.themeDir, sizeof shell.theme.themeDir, "%s%s", kOvThemesDirectory, kThemeName);
    PxImage** images[] = {&shell.theme.buttonBar, &shell.theme.top,        &shell.theme.topLeft,
                          &shell.theme.topRight,  &shell.theme.bottom,     &shell.theme.bottomLeft,
                          &shell.theme.bottomRight, &shell.theme.left,     &shell.theme.right,
                          &shell.theme.minimize,  &shell.theme.maximize,   &shell.theme.restore,
                          &shell.theme.closeButton};
    const char* files[] = {"button_bar", "top",  "top_left", "top_right", "bottom",  "bottom_left",  "bottom_right",
                           "left",       "right", "minimize", "maximize",  "restore", "close_button"};
    char path[1024];
    for (size_t i = 0; i < std::size(images); ++i) {
        std::snprintf(path, sizeof path, "%s/%s.png", shell.theme.themeDir, files[i]);
        *images[i] = kernelLoadImage(path);
    }
    std::snprintf(path, sizeof path, "%s/font.ttf", shell.theme.themeDir);
    shell.theme.font = kernelLoadFont(path);
    if (shell.theme.font) pxSetFontSize(shell.theme.font, kThemeFontSize);
}

void loadDesktop(StandInShell& shell) {
    std::snprintf(shell.pointer.cursorDir, sizeof shell.pointer.cursorDir, "%s", kCursorDirectory);
    char path[1024];
    std::snprintf(path, sizeof path, "%s/arrow.png", shell.pointer.cursorDir);
    shell.pointer.arrow = kernelLoadImage(path);
    shell.pointer.x = kPointerStartX;
    shell.pointer.y = kPointerStartY;
    std::snprintf(path, sizeof path, "%s/bar.png", shell.theme.themeDir);
    shell.panelBar = kernelLoadImage(path);
    shell.panelTop = kScreenHeight - shell.panelBar->height;
}

// ---- Windows ----

struct FrameLayout {
    int contentWidth, contentHeight;
    int frameWidth, frameHeight;
    int16_t x, y;
};

// Content sizes of 0 or less take the whole width or the height above the
// panel, as the shell's do; a maximised window fills the screen above it.
FrameLayout layoutFor(const StandInShell& shell, int width, int height, bool maximised) {
    FrameLayout layout;
    int wholeWidth = kScreenWidth - 2 * kBorderWidth;
    int wholeHeight = shell.panelTop - kTitleBarHeight - kBorderWidth;
    layout.contentWidth = maximised || width <= 0 ? wholeWidth : width;
    layout.contentHeight = maximised || height <= 0 ? wholeHeight : height;
    layout.frameWidth = layout.contentWidth + 2 * kBorderWidth;
    layout.frameHeight = layout.contentHeight + kTitleBarHeight + kBorderWidth;
    layout.x = maximised ? 0 : int16_t(kScreenWidth / 2 - layout.frameWidth / 2);
    layout.y = maximised ? 0 : int16_t(kScreenHeight / 2 - layout.frameHeight / 2);
    return layout;
}

PxImage* drawFrame(const FrameLayout& layout, const char* title) {
    PxImage* frame = pxNewSharedImage(int16_t(layout.frameWidth), int16_t(layout.frameHeight), 0, "buf");
    if (!frame) return nullptr;
    pxFillRect(0, 0, layout.frameWidth, layout.frameHeight, kBorderColour, frame);
    pxFillRect(kBorderWidth, kBorderWidth, layout.contentWidth, kTitleBarHeight - kBorderWidth, kTitleBarColour, frame);
    pxFillRect(kBorderWidth, kTitleBarHeight, layout.contentWidth, layout.contentHeight, kContentColour, frame);
    pxPrintBitmapTextToImage(kTitleInset, (kTitleBarHeight - kBitmapGlyphSize) / 2 + 1, title, kTitleColour, frame);
    return frame;
}

// Builds the slot's frame anew and swaps it in; the canvas record keeps its
// address and views the new content area.
void buildWindow(StandInShell& shell, OvWindow& slot, int width, int height, bool maximised) {
    FrameLayout layout = layoutFor(shell, width, height, maximised);
    PxImage* frame = drawFrame(layout, slot.title);
    if (!frame) return;
    if (!slot.canvas) slot.canvas = new PxImage{};
    // From here to the swap's end there is no platform call.
    PxImage* old = slot.frame;
    *slot.canvas = *frame;
    slot.canvas->width = int16_t(layout.contentWidth);
    slot.canvas->height = int16_t(layout.contentHeight);
    slot.canvas->pixels = frame->pixels + size_t(kTitleBarHeight) * frame->textureWidth + kBorderWidth;
    slot.frame = frame;
    slot.x = layout.x;
    slot.y = layout.y;
    slot.maximised = maximised;
    slot.draggable = !maximised;
    if (!maximised) {
        slot.requestedWidth = int16_t(layout.contentWidth);
        slot.requestedHeight = int16_t(layout.contentHeight);
    }
    if (old) pxDeleteSharedImage(old);
}

void toggleMaximize(StandInShell& shell, int index) {
    OvWindow& slot = shell.windows[index];
    if (!slot.used || !(slot.flags & kOvWindowMaximizeButton)) return;
    buildWindow(shell, slot, slot.requestedWidth, slot.requestedHeight, !slot.maximised);
    slot.rebuilt = 1;
}

// ---- The desktop loop ----

void blitWhole(int x, int y, PxImage* image, int blend) {
    if (image) pxBlitImage(x, y, image, 0, 0, image->width, image->height, blend);
}

void drawDesktop(StandInShell& shell, const CtrlData& pad) {
    pxSetClearColor(kDesktopColour);
    pxClearScreen();
    blitWhole(0, shell.panelTop, shell.panelBar, 1);
    for (OvWindow& slot : shell.windows)
        if (slot.used && !slot.minimised) blitWhole(slot.x, slot.y, slot.frame, 0);
    bool crossDown = pad.buttons & kCtrlCross;
    if (shell.menuOpen && startMenuIsThere()) svUpdateMenu(crossDown, shell.crossHeld);
    blitWhole(shell.pointer.x, shell.pointer.y, shell.pointer.arrow, 1);
    pxFlip();
    shell.crossHeld = crossDown;
}

int shellMain(uint32_t, void*) {
    StandInShell& shell = g_shell;
    while (!shell.loggedIn) sceKernelDelayThread(kLoginPollMicroseconds);
    kernelModuleReady();
    shell.threadId = sceKernelGetThreadId();
    loadTheme(shell);
    loadDesktop(shell);
    shell.desktopReady = true;
    if (startMenuIsThere()) svInitMenu();
    for (;;) {
        CtrlData pad{};
        sceCtrlReadBufferPositive(&pad, 1);
        desktop::movePointer(shell.pointer, pad);
        for (int index = 0; index < kOvWindowSlots; ++index)
            if (std::exchange(shell.maximizeRequested[index], false)) toggleMaximize(shell, index);
        drawDesktop(shell, pad);
    }
}

}  // namespace

// ---- Library Orvane ----

void ovBeginSession(const char* userName) {
    g_shell.calls.record("ovBeginSession(\"%s\")", userName);
    std::snprintf(g_shell.userName, sizeof g_shell.userName, "%s", userName);
    g_shell.loggedIn = true;
}

const char* ovGetUserName(void) {
    g_shell.calls.record("ovGetUserName() -> \"%s\"", g_shell.userName);
    return g_shell.userName;
}

OvTheme* ovGetThemeDir(void) {
    g_shell.calls.record("ovGetThemeDir() -> theme \"%s\"", g_shell.theme.themeDir);
    return &g_shell.theme;
}

int ovGetShellThreadId(void) {
    g_shell.calls.record("ovGetShellThreadId() -> %d", g_shell.threadId);
    return g_shell.threadId;
}

OvPointer* ovGetPointer(void) {
    g_shell.calls.record("ovGetPointer() -> pointer");
    return &g_shell.pointer;
}

int ovGetPanelHeight(void) {
    int height = kScreenHeight - g_shell.panelTop;
    g_shell.calls.record("ovGetPanelHeight() -> %d", height);
    return height;
}

int ovCreateWindow(int owner, const char* title, int width, int height, int flags) {
    StandInShell& shell = g_shell;
    while (!shell.desktopReady) sceKernelDelayThread(kDesktopWaitMicroseconds);
    int index = 0;
    while (index < kOvWindowSlots && shell.windows[index].used) ++index;
    if (index < kOvWindowSlots) {
        OvWindow& slot = shell.windows[index];
        PxImage* canvas = slot.canvas;
        slot = OvWindow{};
        slot.canvas = canvas;
        slot.owner = owner;
        slot.flags = flags;
        slot.requestedWidth = int16_t(width);
        slot.requestedHeight = int16_t(height);
        std::snprintf(slot.title, sizeof slot.title, "%s", title ? title : "");
        buildWindow(shell, slot, width, height, flags & kOvWindowOpensMaximized);
        slot.used = slot.frame != nullptr;
        if (!slot.used) index = kOvWindowSlots;
    }
    int result = index < kOvWindowSlots ? index : -1;
    shell.calls.record("ovCreateWindow(%d, \"%s\", %d, %d, 0x%X) -> %d", owner, title ? title : "", width, height,
                       unsigned(flags), result);
    return result;
}

void ovToggleMaximize(int index) {
    g_shell.calls.record("ovToggleMaximize(%d)", index);
    if (validIndex(index)) toggleMaximize(g_shell, index);
}

void ovDestroyWindow(int index) {
    g_shell.calls.record("ovDestroyWindow(%d)", index);
    if (!validIndex(index) || !g_shell.windows[index].used) return;
    OvWindow& slot = g_shell.windows[index];
    PxImage* frame = slot.frame;
    delete slot.canvas;
    slot = OvWindow{};
    g_shell.closeRequested[index] = false;
    g_shell.maximizeRequested[index] = false;
    pxDeleteSharedImage(frame);
}

void ovResizeWindow(int index, int width, int height) {
    g_shell.calls.record("ovResizeWindow(%d, %d, %d)", index, width, height);
    if (!validIndex(index)) return;
    OvWindow& slot = g_shell.windows[index];
    if (!slot.used || !(slot.flags & kOvWindowMaximizeButton)) return;
    buildWindow(g_shell, slot, width, height, false);
    slot.minimised = 0;
    slot.rebuilt = 1;
}

PxImage* ovGetWindowCanvas(int index) {
    PxImage* canvas = validIndex(index) && g_shell.windows[index].used ? g_shell.windows[index].canvas : nullptr;
    g_shell.calls.record("ovGetWindowCanvas(%d) -> %s", index, canvas ? "canvas" : "null");
    return canvas;
}

int ovTakeRebuiltFlag(int index) {
    int rebuilt = validIndex(index) ? std::exchange(g_shell.windows[index].rebuilt, 0) : 0;
    g_shell.calls.record("ovTakeRebuiltFlag(%d) -> %d", index, rebuilt);
    return rebuilt;
}

int ovTakeCloseRequest(int index) {
    int requested = validIndex(index) ? std::exchange(g_shell.closeRequested[index], false) : 0;
    g_shell.calls.record("ovTakeCloseRequest(%d) -> %d", index, requested);
    return requested;
}

// ---- Library OrvaneStandIn ----

int ovStandInCallCount(void) { return g_shell.calls.count(); }
const char* ovStandInCall(int index) { return g_shell.calls.at(index); }

void ovStandInRequestClose(int index) {
    if (validIndex(index) && g_shell.windows[index].used) g_shell.closeRequested[index] = true;
}

void ovStandInPressMaximize(int index) {
    if (validIndex(index)) g_shell.maximizeRequested[index] = true;
}

void ovStandInSetMenuOpen(int open) { g_shell.menuOpen = open != 0; }

ZV_MODULE("orvane stand-in", ZV_EXPORTS(ORVANE, ORVANE_STAND_IN), ZV_IMPORTS(PIXMORA, KERNEL, STROVIA),
          ZV_MAIN(shellMain, 15, 256 * 1024));
