// The loading screen: a thread of its own draws the theme's loading picture
// with a progress bar that follows `loadingState`, as fast as the GE lets it,
// while the main thread loads and composes on the CPU. At the last state it
// frees its two images, clears the draw buffer and ends itself; the main
// thread never touches those images.
#include <algorithm>

#include "orvane/shell.h"
#include "platform/console/threads.h"

namespace ov {

namespace {

// The bar never reaches past the image's own width, so a narrow (or missing,
// placeholder) bar image is drawn whole instead of read beyond its edge.
void drawProgress(PxImage* bar, int16_t state) {
    if (!bar) return;
    int width = std::min<int>(progressWidth(state, bar->width), bar->width);
    if (width > 0) pxBlitImage(kProgressColumn, kProgressRow, bar, 0, 0, width, bar->height, 1);
}

int loadingMain(uint32_t, void*) {
    Shell& s = shell();
    for (;;) {
        pxClearScreen();
        blitWhole(0, 0, s.loadingImage, 0);
        int16_t state = s.loadingState.load(std::memory_order_acquire);
        if (state == kLoadingDoneState) {
            if (s.loadingImage) pxDeleteSharedImage(s.loadingImage);
            if (s.loadingStateImage) pxDeleteSharedImage(s.loadingStateImage);
            s.loadingImage = s.loadingStateImage = nullptr;
            pxClearScreen();
            s.loadingThreadRunning.store(0, std::memory_order_release);
            sceKernelExitDeleteThread(0);
        }
        drawProgress(s.loadingStateImage, state);
        pxFlip();
    }
}

}  // namespace

int progressWidth(int16_t state, int barWidth) {
    if (state >= kLoadingFirstState && state < kLoadingWholeBarState) return kProgressStepWidth * state;
    if (state == kLoadingWholeBarState) return barWidth;
    return 0;
}

// Without a thread there is no loading screen: its images are not even
// loaded, and the start-up goes on.
void startLoadingScreen(Shell& s) {
    int thread = sceKernelCreateThread(kLoadingThreadName, loadingMain, kLoadingThreadPriority, kLoadingThreadStack, 0,
                                       nullptr);
    if (thread < 0) return;
    char path[kLoadingPathBytes];
    buildPath(path, kLoadingImageFormat, s.theme.themeDir);
    s.loadingImage = kernelLoadImage(path);
    buildPath(path, kLoadingStateImageFormat, s.theme.themeDir);
    s.loadingStateImage = kernelLoadImage(path);
    s.loadingThreadRunning.store(1, std::memory_order_release);
    sceKernelStartThread(thread, 0, nullptr);
}

void setLoadingState(Shell& s, int16_t state) { s.loadingState.store(state, std::memory_order_release); }

void waitForLoadingScreenEnd(Shell& s) {
    while (s.loadingThreadRunning.load(std::memory_order_acquire)) sceKernelDelayThread(kLoadingEndPoll);
}

}  // namespace ov
