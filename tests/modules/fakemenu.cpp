// Stands in for the start menu at start-up: reports ready after half a second.
#include <cstdio>

#include "kernel/kernel.h"
#include "platform/console/moduledefinition.h"

namespace {

int menuMain(uint32_t, void*) {
    sceKernelDelayThread(500000);
    std::printf("menu: ready\n");
    std::fflush(stdout);
    kernelModuleReady();
    sceKernelSleepThread();
    return 0;
}

}  // namespace

ZV_MODULE("fakemenu", ZV_EXPORTS(), ZV_IMPORTS(KERNEL), ZV_MAIN(menuMain, 20, 256 * 1024));
