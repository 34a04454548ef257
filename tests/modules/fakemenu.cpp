// Stands in for the start menu at start-up: reports ready after half a second.
#include <cstdio>

#include "kernel/kernel.h"
#include "platform/console/threads.h"

KERNEL_EXPORTS(ZV_IMPORT_SLOT, kKernelLibrary)

namespace {

int menuMain(uint32_t, void*) {
    sceKernelDelayThread(500000);
    std::printf("menu: ready\n");
    std::fflush(stdout);
    kernelModuleReady();
    sceKernelSleepThread();
    return 0;
}

int start(uint32_t, void*) {
    int thread = sceKernelCreateThread("user_main", menuMain, 20, 256 * 1024, 0, nullptr);
    return sceKernelStartThread(thread, 0, nullptr);
}

const ZvImport kImports[] = {KERNEL_EXPORTS(ZV_IMPORT_ENTRY, kKernelLibrary)};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "fakemenu", nullptr, 0, kImports, int(sizeof kImports / sizeof kImports[0]), &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
