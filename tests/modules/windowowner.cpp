// A window owner, as the terminal is one: opens a 200 x 100 window with
// minimise and maximise buttons, paints its canvas (teal with a white square
// in the top-left corner), paints it again whenever the shell says it rebuilt
// the frame, and destroys the window and ends when a close is requested.
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr uint32_t kCanvasColour = 0xFF808000;  // 0xAABBGGRR: teal
constexpr uint32_t kMarkColour = 0xFFFFFFFF;
constexpr int kMarkSize = 10;

void paint(PxImage* canvas) {
    pxFillRect(0, 0, canvas->width, canvas->height, kCanvasColour, canvas);
    pxFillRect(0, 0, kMarkSize, kMarkSize, kMarkColour, canvas);
}

int ownerMain(uint32_t, void*) {
    int window = ovCreateWindow(sceKernelGetThreadId(), "Owner", kWidth, kHeight,
                                kOvWindowMinimizeButton | kOvWindowMaximizeButton);
    if (window < 0) sceKernelExitDeleteThread(0);
    paint(ovGetWindowCanvas(window));
    for (;;) {
        sceDisplayWaitVblankStart();
        if (ovTakeCloseRequest(window)) {
            ovDestroyWindow(window);
            sceKernelExitDeleteThread(0);
        }
        if (ovTakeRebuiltFlag(window)) paint(ovGetWindowCanvas(window));
    }
}

}  // namespace

ZV_MODULE("windowowner", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA, ORVANE), ZV_MAIN(ownerMain, 32, 256 * 1024));
