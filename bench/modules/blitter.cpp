// The runner benchmark's module: every frame clears the screen, blits one
// full-screen image opaque, flips and waits for the vblank.
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"

namespace {

constexpr uint32_t kImageColour = 0xFF336699;

int blitterMain(uint32_t, void*) {
    PxImage* image = pxNewImage(kScreenWidth, kScreenHeight, kImageColour);
    for (;;) {
        pxClearScreen();
        pxBlitImage(0, 0, image, 0, 0, kScreenWidth, kScreenHeight, 0);
        pxFlip();
        sceDisplayWaitVblankStart();
    }
}

}  // namespace

ZV_MODULE("blitter", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA), ZV_MAIN(blitterMain, 32, 256 * 1024));
