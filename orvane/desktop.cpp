// The desktop picture: the user's wallpaper with the theme's panel bar along
// the bottom and the start button's normal state on the panel, composed once
// so that every pass starts with one opaque blit of it.
#include <algorithm>

#include "desktop/stackedimage.h"
#include "orvane/shell.h"

namespace ov {

namespace {

PxImage* loadThemeFile(const Shell& s, const char* format) {
    char path[kPathBytes];
    buildPath(path, format, s.theme.themeDir);
    return kernelLoadImage(path);
}

// The picture must cover the screen: a wallpaper of another size (or the
// placeholder of a missing one) is copied into a fresh opaque screen-sized
// picture, cut or padded with black, so the panel always has its place.
PxImage* loadWallpaper(const Shell& s) {
    char path[kPathBytes];
    buildPath(path, kWallpaperFormat, s.userName);
    PxImage* wallpaper = kernelLoadImage(path);
    if (wallpaper && wallpaper->width == kScreenWidth && wallpaper->height == kScreenHeight) return wallpaper;
    PxImage* screen = pxNewSharedImage(kScreenWidth, kScreenHeight, 0, "desktop");
    if (!screen) return wallpaper;
    pxFillRect(0, 0, kScreenWidth, kScreenHeight, kOpaqueBlack, screen);
    if (wallpaper) {
        pxCopyImageMasked(0, 0, wallpaper, 0, 0, wallpaper->width, wallpaper->height, screen);
        pxDeleteSharedImage(wallpaper);
    }
    return screen;
}

// The panel's numbers the window manager needs are known from here on; window
// owners that asked early may now go ahead.
void announceDesktopSetUp(Shell& s) {
    s.windows.maxWindowHeight = s.panelTop;
    s.windows.taskButtonHeight = int16_t(heightOf(s.theme.buttonBar) / kTaskButtonStates);
    s.desktopSetUp.store(1, std::memory_order_release);
}

}  // namespace

// The states' row: the panel's middle less half a state (a sixth of the
// image's height), where the normal state is composed and the others drawn.
int startButtonRow(const Shell& s) {
    int height = s.startButton ? s.startButton->height : 0;
    return s.panelTop + (kScreenHeight - s.panelTop) / 2 - height / (2 * kStartButtonStates);
}

void composeDesktop(Shell& s) {
    s.desktopImage = loadWallpaper(s);

    // A bar taller than the screen is cut to it: the panel never starts above row 0.
    PxImage* bar = loadThemeFile(s, kBarFormat);
    int barHeight = bar ? std::min<int>(bar->height, kScreenHeight) : 0;
    s.panelTop = int16_t(kScreenHeight - barHeight);
    if (bar) {
        pxCopyImageMasked(0, s.panelTop, bar, 0, 0, bar->width, barHeight, s.desktopImage);
        pxDeleteSharedImage(bar);
    }

    s.startButton = loadThemeFile(s, kStartButtonFormat);
    if (s.startButton) {
        s.startButtonWidth = s.startButton->width;
        desktop::StackedState normal = desktop::stackedState(s.startButton, kStartButtonStates, kStartButtonNormal);
        pxCopyImageMasked(kStartButtonColumn, startButtonRow(s), s.startButton, 0, normal.top, s.startButton->width,
                          normal.height, s.desktopImage);
    }
    announceDesktopSetUp(s);
}

}  // namespace ov
