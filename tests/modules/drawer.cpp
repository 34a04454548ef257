// A module that draws one frame per controller sample: the screen cleared to
// red while Cross is held (blue otherwise) with a white 8 x 8 square at the
// stick's position, then a flip. The headless runner's test drives it.
#include "kernel/module.h"
#include "pixmora/pixmora.h"
#include "platform/ctrl.h"
#include "platform/threads.h"

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)

namespace {

constexpr uint32_t kHeldColour = 0xFF0000FF;
constexpr uint32_t kRestColour = 0xFFFF0000;
constexpr uint32_t kSquareColour = 0xFFFFFFFF;
constexpr int kSquareSize = 8;

void drawSquare(int left, int top) {
    uint32_t* buffer = pxGetDrawBuffer();
    int stride = pxGetStride();
    for (int y = top; y < top + kSquareSize && y < pxGetScreenHeight(); ++y)
        for (int x = left; x < left + kSquareSize && x < pxGetScreenWidth(); ++x)
            buffer[y * stride + x] = kSquareColour;
}

int drawerMain(uint32_t, void*) {
    for (;;) {
        CtrlData pad{};
        sceCtrlReadBufferPositive(&pad, 1);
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
