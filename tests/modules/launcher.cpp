// Stands in for a click on the start menu's "Terminal" favourite: three
// seconds after it starts, launches the terminal of the tree with the call
// the start menu makes, then ends.
#include "kernel/kernel.h"
#include "platform/console/moduledefinition.h"
#include "platform/console/threads.h"

namespace {

constexpr uint32_t kClickAfterMicroseconds = 3000000;
constexpr char kTerminalPath[] = "usr/lib/zorvel/tellix.so";

int launcherMain(uint32_t, void*) {
    sceKernelDelayThread(kClickAfterMicroseconds);
    kernelLaunch(kTerminalPath, 0, nullptr, 0);
    sceKernelExitDeleteThread(0);
}

}  // namespace

ZV_MODULE("launcher", ZV_EXPORTS(), ZV_IMPORTS(KERNEL), ZV_MAIN(launcherMain, 20, 256 * 1024));
