// Strovia, the start menu: a module that exports the library "Strovia"
// (svInitMenu, svUpdateMenu) for the shell, and whose own thread only reports
// to the start-up program once the shell has had the menu built.
#include "platform/console/moduledefinition.h"
#include "platform/console/threads.h"
#include "strovia/menu.h"

namespace {

constexpr int kMainThreadPriority = 20;
constexpr int kMainThreadStack = 256 * 1024;
constexpr uint32_t kReadyPollMicroseconds = 300000;

// Looks at the ready flag every 300 ms; once svInitMenu has set it, reports
// ready and sleeps for good.
int stroviaMain(uint32_t, void*) {
    bool ready = false;
    while (!ready) {
        sceKernelDelayThread(kReadyPollMicroseconds);
        ready = svIsReady(g_svMenu);
    }
    kernelModuleReady();
    sceKernelSleepThread();
    return 0;
}

}  // namespace

ZV_MODULE("strovia", ZV_EXPORTS(STROVIA), ZV_IMPORTS(PIXMORA, KERNEL, ORVANE),
          ZV_MAIN(stroviaMain, kMainThreadPriority, kMainThreadStack));
