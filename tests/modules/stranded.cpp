// A module whose thread shows a green frame, waits a few frames and then
// calls a function that no library exports: the run must stop orderly, with
// the library and identifier named and the run's outputs written.
#include "TestLibraries.h"
#include "pixmora/pixmora.h"
#include "platform/console/display.h"
#include "platform/console/threads.h"

PIXMORA_EXPORTS(ZV_IMPORT_SLOT, kPixmoraLibrary)

namespace {

MISSING_EXPORTS(ZV_IMPORT_SLOT, kMissingLibrary)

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

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", strandedMain, 32, 256 * 1024, 0, nullptr);
    return thread < 0 ? thread : sceKernelStartThread(thread, 0, nullptr);
}

const ZvImport kImports[] = {PIXMORA_EXPORTS(ZV_IMPORT_ENTRY, kPixmoraLibrary)
                                 MISSING_EXPORTS(ZV_IMPORT_ENTRY, kMissingLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "stranded", nullptr, 0, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
