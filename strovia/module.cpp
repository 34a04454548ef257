// Strovia, the start menu: a module that exports the library "Strovia"
// (svInitMenu, svUpdateMenu) for the shell, and whose own thread only reports
// to the start-up program once the shell has had the menu built.
#include "platform/console/threads.h"
#include "strovia/menu.h"

namespace {

constexpr int kMainThreadPriority = 20;
constexpr int kMainThreadStack = 256 * 1024;
constexpr uint32_t kReadyPollMicroseconds = 300000;

// Looks at the ready flag every 300 ms; once svInitMenu has set it, reports
// ready and sleeps for good.
int stroviaMain(uint32_t, void*) {
    uint8_t ready = 0;
    while (!ready) {
        sceKernelDelayThread(kReadyPollMicroseconds);
        ready = g_svMenu.ready.load(std::memory_order_acquire);
    }
    kernelModuleReady();
    sceKernelSleepThread();
    return 0;
}

int start(uint32_t, void*) {
    svResetMenuState(g_svMenu);
    int thread = sceKernelCreateThread("user_main", stroviaMain, kMainThreadPriority, kMainThreadStack, 0, nullptr);
    return thread < 0 ? thread : sceKernelStartThread(thread, 0, nullptr);
}

inline constexpr char kStroviaLibrary[] = "Strovia";
const ZvExport kExports[] = {{0x1FD00FFE, reinterpret_cast<ZvFunction>(&svInitMenu)},
                             {0x83388491, reinterpret_cast<ZvFunction>(&svUpdateMenu)}};
const ZvLibrary kLibraries[] = {{kStroviaLibrary, kExports, 2}};
const ZvModuleDescriptor kDescriptor = {
    kZvModuleDescriptorVersion, "strovia", kLibraries, 1, kSvImports, kSvImportCount, &start,
};

}  // namespace

ZV_MODULE_EXPORT const ZvModuleDescriptor* zvModuleDescriptor(void) { return &kDescriptor; }
