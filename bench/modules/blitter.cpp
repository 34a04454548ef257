// The runner benchmark's module: every frame clears the screen, blits one
// full-screen image opaque, flips and waits for the vblank.
#include "platform/console/module.h"
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/threads.h"

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)

namespace {

constexpr int16_t kWidth = 480;
constexpr int16_t kHeight = 272;
constexpr uint32_t kImageColour = 0xFF336699;

int blitterMain(uint32_t, void*) {
    PxImage* image = pxNewImage(kWidth, kHeight, kImageColour);
    for (;;) {
        pxClearScreen();
        pxBlitImage(0, 0, image, 0, 0, kWidth, kHeight, 0);
        pxFlip();
        sceDisplayWaitVblankStart();
    }
}

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", blitterMain, 32, 256 * 1024, 0, nullptr);
    return thread < 0 ? thread : sceKernelStartThread(thread, 0, nullptr);
}

const ZvImport kImports[] = {PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "blitter", nullptr, 0, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
