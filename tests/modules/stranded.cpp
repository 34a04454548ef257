// A module whose thread shows a green frame, waits a few frames and then
// calls a function that no library exports: the run must stop orderly, with
// the library and identifier named and the run's outputs written.
#include "TestLibraries.h"
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr int kFramesBeforeTheCall = 5;

int strandedMain(uint32_t, void*) {
    pxSetClearColor(kGreen);
    pxClearScreen();
    pxFlip();
    for (int frame = 0; frame < kFramesBeforeTheCall; ++frame) sceDisplayWaitVblankStart();
    gammaNobodyHasThis();
    return 0;
}

}  // namespace

ZV_MODULE("stranded", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA, MISSING), ZV_MAIN(strandedMain, 32, 256 * 1024));
