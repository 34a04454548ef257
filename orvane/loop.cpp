// The desktop loop: one pass per controller sample, for the rest of the
// module's life. Each pass moves the pointer, draws the desktop picture, the
// clock, the windows, the start button and the open start menu, then the
// pointer, shows the frame and does the click bookkeeping.
#include "desktop/pointer.h"
#include "desktop/stackedimage.h"
#include "orvane/shell.h"
#include "platform/console/debugscreen.h"
#include "platform/console/power.h"

namespace ov {

namespace {

// A click is the first pass of a press: Cross down in this pass's sample
// while it was not held at the end of the last pass. The peek after the
// frame tells whether Cross is still down (in its reading a set bit means up).
void keepClickBookkeeping(DesktopLoop& loop, bool crossDown) {
    if (crossDown) loop.crossHeld = 1;
    sceCtrlPeekBufferNegative(&loop.pad, 1);
    if (loop.pad.buttons & kCtrlCross) loop.crossHeld = 0;
}

void runPass(Shell& s) {
    DesktopLoop& loop = s.loop;
    sceCtrlReadBufferPositive(&loop.pad, 1);
    bool crossDown = loop.pad.buttons & kCtrlCross;
    loop.previousX = s.pointer.x;
    loop.previousY = s.pointer.y;
    desktop::movePointer(s.pointer, loop.pad);
    drawDesktopFrame(s, crossDown);
    keepClickBookkeeping(loop, crossDown);
}

}  // namespace

void setUpDesktopLoop(Shell& s) {
    DesktopLoop& loop = s.loop;
    // The debug screen's reset leaves the display on the first frame buffer,
    // cleared to black.
    debugScreenInit();
    s.pointer.x = kPointerStartX;
    s.pointer.y = kPointerStartY;
    scePowerSetClockFrequency(kPllFrequency, kCpuFrequency, kBusFrequency);
    loop.menuWidth = kMenuWidth;
    loop.menuHeight = kMenuHeight;
    loop.windowInputAllowed = 1;
    rebuildClock(s);
    loop.clockRow = int16_t(s.panelTop + (kScreenHeight - s.panelTop) / 2 - kClockHeight / 2);
}

void drawDesktopFrame(Shell& s, bool crossDown) {
    DesktopLoop& loop = s.loop;
    drawDesktopPicture(s, crossDown);
    updateClock(s);
    if (loop.clockImage) blitWhole(kScreenWidth - loop.clockImage->width, loop.clockRow, loop.clockImage, 1);

    loop.windowInputAllowed = !loop.menuOpen || !pointerInMenuArea(s);
    windowPass(s, loop.crossHeld);
    handleStartButton(s, crossDown);
    drawStartMenu(s, crossDown);
    blitWhole(s.pointer.x, s.pointer.y, s.pointer.arrow, 1);
    pxFlip();
}

void runDesktopLoop(Shell& s) {
    setUpDesktopLoop(s);
    for (;;) runPass(s);
}

void blitWhole(int x, int y, PxImage* image, int blend) {
    if (image) pxBlitImage(x, y, image, 0, 0, image->width, image->height, blend);
}

void blitState(int x, int y, PxImage* image, int states, int k, int blend) {
    if (image) desktop::drawStackedState(x, y, image, states, k, blend);
}

}  // namespace ov
