// A module that draws one frame per controller sample: the screen cleared to
// red while Cross is held (blue otherwise) with a white 8 x 8 square at the
// stick's position, then a flip. A press of Circle asks for a text with the
// on-screen keyboard and prints what it gave. The headless runner's test
// drives it.
#include <cstdio>

#include "platform/console/module.h"
#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/threads.h"

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)

namespace {

constexpr uint32_t kHeldColour = 0xFF0000FF;
constexpr uint32_t kRestColour = 0xFFFF0000;
constexpr uint32_t kSquareColour = 0xFFFFFFFF;
constexpr int kSquareSize = 8;
constexpr int16_t kTextLength = 32;

void drawSquare(int left, int top) {
    uint32_t* buffer = pxGetDrawBuffer();
    int stride = pxGetStride();
    for (int y = top; y < top + kSquareSize && y < pxGetScreenHeight(); ++y)
        for (int x = left; x < left + kSquareSize && x < pxGetScreenWidth(); ++x)
            buffer[y * stride + x] = kSquareColour;
}

// The keyboard writes 16-bit units into the buffer before Pixmora narrows
// them, so it holds twice the text's length.
void askForText() {
    char text[2 * kTextLength] = {};
    pxReadKeyboardText("Name", text, kTextLength, 1);
    std::printf("keyboard: \"%s\"\n", text);
    std::fflush(stdout);
}

int drawerMain(uint32_t, void*) {
    bool circleWasDown = false;
    for (;;) {
        CtrlData pad{};
        sceCtrlReadBufferPositive(&pad, 1);
        bool circleDown = pad.buttons & kCtrlCircle;
        if (circleDown && !circleWasDown) askForText();
        circleWasDown = circleDown;
        pxSetClearColor(pad.buttons & kCtrlCross ? kHeldColour : kRestColour);
        pxClearScreen();
        drawSquare(pad.stickX, pad.stickY);
        pxFlip();
    }
}

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", drawerMain, 32, 256 * 1024, 0, nullptr);
    return thread < 0 ? thread : sceKernelStartThread(thread, 0, nullptr);
}

const ZvImport kImports[] = {PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "drawer", nullptr, 0, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
